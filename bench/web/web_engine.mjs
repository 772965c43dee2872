// The engine's level-7 search from the initial position in the browser page, side by side
// with the engine tool's: prints each run's seconds and the medians. Run it pinned to one core
// (web_engine.sh does), so that the tool and every process of the browser share that core.
//
// node web_engine.mjs --page DIR --engine TAVLO_ENGINE [--runs N]
// The page is served from DIR and played in Debian's chromium; each run is a new game ("R"),
// three levels up from 4 and one engine move ("Enter"), timed from the key to the move in
// mosse.txt, as a user would time it. Both times are also given as processor time (the tool's,
// and the page's main thread's), which other work sharing the core does not stretch.
//
// Figures on the 15-core build machine, 9 runs, medians (wall ratio / processor-time ratio; the
// first two lines on core 4 under heavy other load, the tool taking 0.35-0.47 s; the last two
// on core 11 of a quiet machine, the tool taking 0.34-0.36 s):
//   the search loop resumable from inside, for the page's waits:        1.76-2.11 / 1.57-1.70
//   the loop leaves for each progress report and comes back:            1.61-1.72 / 1.44-1.51
//   the tick before a search no longer waited for:                      1.64-1.83 / 1.55-1.74
//   WebAssembly's 128-bit vectors (the move order's sort vectorised):   1.53-1.61 / 1.45-1.54
// What bounds it: the same search as WebAssembly outside the game, with no page and no waiting
// support at all, takes 1.37-1.41 times the tool (chromium, TurboFan code only); -O2, -O3,
// -flto and binaryen's passes make no difference beyond the noise. And the first two searches
// after the browser starts take 0.8-1.5 s: for its first 3-4 s the browser loads pages of its
// own (its omnibox popup) in another renderer on the same core.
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

// The processor time of the threads of processes whose command line holds all the `marks` (Linux's
// /proc): `main` of each process's main thread, `all` of every thread. Other work on the same
// core stretches the wall times, not these.
const cpuSeconds = (marks) => {
  let main = 0, all = 0;
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const command = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      if (!marks.every((mark) => command.includes(mark))) continue;
      for (const task of fs.readdirSync(`/proc/${entry}/task`)) {
        const ns = Number(fs.readFileSync(`/proc/${entry}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
        all += ns;
        if (task === entry) main += ns;
      }
    } catch {
      // the process ended meanwhile
    }
  }
  return {main: main / 1e9, all: all / 1e9};
};

// The engine tool, pinned: the wall and processor time of the whole command.
const native = [];
const nativeCpu = [];
for (let i = 0; i < runs; ++i) {
  const started = process.hrtime.bigint();
  const times = execFileSync('bash', ['-c', 'TIMEFORMAT="%3U %3S"; { time "$0" search startpos 7 0x00 > /dev/null; } 2>&1', options.engine]);
  native.push(Number(process.hrtime.bigint() - started) / 1e9);
  const [user, system] = String(times).trim().split(/\s+/).map(Number);
  nativeCpu.push(user + system);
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
const pageCpu = [];  // the renderers' main threads: the page's is the one that searches
const renderers = () => cpuSeconds([profile, '--type=renderer']);
for (let i = 0; i < runs; ++i) {
  await page.keyboard.press('R');
  await settle();
  for (let level = 0; level < 3; ++level) await page.keyboard.press('+');
  await settle();
  const before = await recordLength();
  const cpuBefore = renderers();
  const started = Date.now();
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => Module.tavlo.readFile('mosse.txt').length > n,
                             {polling: 5, timeout: 120000}, before);
  inPage.push((Date.now() - started) / 1000);
  pageCpu.push(renderers().main - cpuBefore.main);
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
// The same in processor time: the tool's, and the page's main thread (where the game runs).
console.log(`native cpu: ${show(nativeCpu)}  median ${median(nativeCpu).toFixed(3)} s`);
console.log(`page cpu:   ${show(pageCpu)}  median ${median(pageCpu).toFixed(3)} s`);
console.log(`cpu ratio: ${(median(pageCpu) / median(nativeCpu)).toFixed(2)}`);
