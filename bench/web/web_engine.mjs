// The engine's level-7 search from the initial position in the browser page, side by side
// with the engine tool's: prints each run's seconds and the medians. Run it pinned to one core
// (web_engine.sh does), so that the tool and every process of the browser share that core.
//
// node web_engine.mjs --page DIR --engine TAVLO_ENGINE [--runs N]
// The page is served from DIR and played in Debian's chromium; each run is a new game ("R"),
// three levels up from 4 and one engine move ("Enter"), timed from the key to the move in
// mosse.txt, as a user would time it.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';

const require = createRequire(import.meta.url);
const here = path.dirname(new URL(import.meta.url).pathname);
const puppeteer = require(path.join(here, '../../tests/web/node_modules/puppeteer-core'));

const options = {runs: '5'};
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!options.page || !options.engine) throw new Error('usage: --page DIR --engine TAVLO_ENGINE');
const runs = Number(options.runs);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The engine tool, pinned: the wall time of the whole command.
const native = [];
for (let i = 0; i < runs; ++i) {
  const started = process.hrtime.bigint();
  execFileSync(options.engine, ['search', 'startpos', '7', '0x00']);
  native.push(Number(process.hrtime.bigint() - started) / 1e9);
}

const Types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
const server = http.createServer((request, response) => {
  const name = new URL(request.url, 'http://x').pathname.replace(/^\/$/, '/index.html');
  const file = path.join(options.page, path.normalize(name));
  if (!fs.existsSync(file)) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, {'Content-Type': Types[path.extname(file)] || 'application/octet-stream'});
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tavlo-bench-'));
const args = ['--headless=new', '--mute-audio', '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.TAVLO_CHROMIUM || '/usr/bin/chromium', headless: true,
  userDataDir: profile, args,
});
const page = await browser.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/`, {waitUntil: 'load'});
await page.waitForFunction(() => window.Module && Module.firstWait !== undefined);
const recordLength = () => page.evaluate(() => Module.tavlo.readFile('mosse.txt').length);
const settle = async () => {
  const waits = await page.evaluate(() => Module.waitCount);
  await page.waitForFunction((w) => Module.waitCount >= w + 3, {polling: 20}, waits);
};
const inPage = [];
for (let i = 0; i < runs; ++i) {
  await page.keyboard.press('R');
  await settle();
  for (let level = 0; level < 3; ++level) await page.keyboard.press('+');
  await settle();
  const before = await recordLength();
  const started = Date.now();
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => Module.tavlo.readFile('mosse.txt').length > n,
                             {polling: 5, timeout: 120000}, before);
  inPage.push((Date.now() - started) / 1000);
  for (let level = 0; level < 3; ++level) await page.keyboard.press('-');  // the level stays
  await settle();
}
await browser.close();
server.close();
fs.rmSync(profile, {recursive: true, force: true});

const show = (values) => values.map((s) => s.toFixed(3)).join(' ');
console.log(`native: ${show(native)}  median ${median(native).toFixed(3)} s`);
console.log(`page:   ${show(inPage)}  median ${median(inPage).toFixed(3)} s`);
console.log(`ratio: ${(median(inPage) / median(native)).toFixed(2)}`);
