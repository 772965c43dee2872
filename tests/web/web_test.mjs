// The browser build in Debian's chromium: the page loads without an error; two clicks on the
// canvas (a tap and a held click) play e2-e4 and "M" brings the engine's reply; the canvas then
// shows what the headless platform shows after the same moves; the record and a saved game
// outlive a reload, and "C" brings the saved game back; with the server gone the page still
// starts; Escape ends the game.
//
// node web_test.mjs --page DIR --render GAME_RENDER --assets DIR --work DIR
//                   [--screenshot PNG]
// --screenshot takes a picture of the page during the game. The run also plays the engine at
// level 7 from the initial position, long enough for the search to yield to the page while it
// thinks, and reports its time, the page's load time and its files' sizes.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const options = {};
for (let i = 2; i < process.argv.length; ++i) {
  const name = process.argv[i].replace(/^--/, '');
  options[name] = process.argv[++i];
}
for (const required of ['page', 'render', 'assets', 'work']) {
  if (!options[required]) throw new Error(`--${required} is missing`);
  options[required] = path.resolve(options[required]);
}

// The screen's layout, as ui/layout.h has it.
const BoardLeft = 16, BoardTop = 48, SquareSize = 48;
const Clock = {left: 400, top: 376, right: 500, bottom: 404};
const Width = 640, Height = 480;

let failures = 0;
let passed = 0;
function check(ok, what) {
  if (ok) {
    ++passed;
    console.log(`ok - ${what}`);
  } else {
    ++failures;
    console.log(`not ok - ${what}`);
  }
}

// --- A static server for the page, on a free local port --------------------------------------

const Types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};
const served = new Map();  // path -> bytes sent
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
  const file = path.join(options.page, path.normalize(name));
  if (!file.startsWith(path.resolve(options.page)) || !fs.existsSync(file)) {
    response.writeHead(404);
    response.end();
    return;
  }
  const bytes = fs.readFileSync(file);
  served.set(name, bytes.length);
  response.writeHead(200, {'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-cache'});
  response.end(bytes);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

// --- The headless rendering of the same moves -------------------------------------------------

const renderDir = path.join(options.work, 'render');
fs.mkdirSync(renderDir, {recursive: true});
for (const name of fs.readdirSync(options.assets)) {
  if (name.endsWith('.bmp')) fs.copyFileSync(path.join(options.assets, name), path.join(renderDir, name));
}
execFileSync(options.render, [path.join(options.work, 'expected.ppm')], {cwd: renderDir});
const expected = (() => {
  const ppm = fs.readFileSync(path.join(options.work, 'expected.ppm'));
  const header = `P6\n${Width} ${Height}\n255\n`;
  return ppm.subarray(header.length);  // RGB rows
})();

// --- The browser ------------------------------------------------------------------------------

const args = ['--headless=new', '--mute-audio', '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.TAVLO_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args,
  userDataDir: path.join(options.work, 'profile'),
  defaultViewport: {width: 1700, height: 1050},
});
const page = await browser.newPage();
const problems = [];
page.on('console', (message) => {
  if (message.type() === 'error' || message.type() === 'warn') problems.push(message.text());
});
page.on('pageerror', (error) => problems.push(String(error)));
page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));

const waitFor = (what, test, timeout = 30000, ...values) =>
  page.waitForFunction(test, {timeout, polling: 50}, ...values).catch(() => {
    throw new Error(`timed out waiting for ${what}`);
  });

async function open() {
  await page.goto(url, {waitUntil: 'load'});
  await waitFor('the game to wait for input', () => window.Module && Module.firstWait !== undefined);
}

const record = () => page.evaluate(() => {
  try {
    return new TextDecoder().decode(Module.tavlo.readFile('mosse.txt'));
  } catch (e) {
    return '';
  }
});

async function waitForRecord(length, what) {
  await page.waitForFunction((n) => {
    try {
      return Module.tavlo.readFile('mosse.txt').length >= n;
    } catch (e) {
      return false;
    }
  }, {timeout: 60000, polling: 50}, length).catch(() => {});
  const text = await record();
  check(text.length >= length, what);
  return text;
}

// Waits until the game has come back to wait for input a few times: what it drew is painted.
async function settle() {
  const waits = await page.evaluate(() => Module.waitCount);
  await waitFor('the game to settle', (w) => Module.waitCount >= w + 3, 20000, waits);
}

// The canvas's 640 x 480 RGBA pixels.
async function screen() {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

function differing(rgba, rgb, inArea) {
  let count = 0;
  for (let y = 0; y < Height; ++y) {
    for (let x = 0; x < Width; ++x) {
      if (!inArea(x, y)) continue;
      const i = y * Width + x;
      if (rgba[4 * i] !== rgb[3 * i] || rgba[4 * i + 1] !== rgb[3 * i + 1] ||
          rgba[4 * i + 2] !== rgb[3 * i + 2])
        ++count;
    }
  }
  return count;
}
const rgbOf = (rgba) => {
  const rgb = Buffer.alloc(Width * Height * 3);
  for (let i = 0; i < Width * Height; ++i) rgba.copy(rgb, 3 * i, 4 * i, 4 * i + 3);
  return rgb;
};
const outsideClock = (x, y) =>
  !(x >= Clock.left && x <= Clock.right && y >= Clock.top && y <= Clock.bottom);
const onBoard = (x, y) => x >= BoardLeft && x < BoardLeft + 8 * SquareSize && y >= BoardTop &&
                          y < BoardTop + 8 * SquareSize;

// The page coordinates of a screen pixel's centre, whatever the canvas's scale.
async function pagePoint(x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height};
  });
  return [box.left + (x + 0.5) * box.width / Width, box.top + (y + 0.5) * box.height / Height];
}
const squareCentre = (file, row) =>
  [BoardLeft + SquareSize * file + SquareSize / 2, BoardTop + SquareSize * row + SquareSize / 2];

async function tap(x, y) {  // press and release at once, as a touchpad gives them
  const [px, py] = await pagePoint(x, y);
  await page.mouse.click(px, py);
}
async function heldClick(x, y) {
  const [px, py] = await pagePoint(x, y);
  await page.mouse.move(px, py);
  await page.mouse.down();
  await new Promise((resolve) => setTimeout(resolve, 150));
  await page.mouse.up();
}

try {
  await open();
  const loadMs = await page.evaluate(() => Module.firstWait);
  const scale = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width / 640);
  check(scale === 2, `the screen is shown at twice its size (scale ${scale})`);
  let text = await waitForRecord(2, 'the game starts its record');

  // Keys as the program reads them: the same codes as the window gives.
  const keys = [
    [{key: 'M'}, 77], [{key: 'm'}, 109], [{key: '+'}, 43], [{key: '<'}, 60], [{key: 'Enter'}, 13],
    [{key: 'Escape'}, 27], [{key: 'Backspace'}, 8], [{key: 'Tab'}, 9],
    [{key: 'r', ctrlKey: true}, 18], [{key: 'ArrowUp'}, 0], [{key: 'F5'}, 0], [{key: 'é'}, 0],
    [{key: 'Shift'}, null], [{key: 'Control', ctrlKey: true}, null], [{key: 'Dead'}, null],
  ];
  const codes = await page.evaluate((cases) => cases.map(([event]) => TavloWeb.keyCode(event)), keys);
  const wrong = keys.map(([event, code], i) => [event.key, code, codes[i]])
                    .filter(([, want, got]) => want !== got);
  check(wrong.length === 0, `keys give their codes${wrong.length ? ': ' + JSON.stringify(wrong) : ''}`);

  // e2-e4: a tap on e2, a held click on e4; then the engine's reply.
  await tap(...squareCentre(4, 6));
  await heldClick(...squareCentre(4, 4));
  text = await waitForRecord(17, 'e2-e4 is recorded');
  await page.keyboard.press('M');
  text = await waitForRecord(26, "the engine's reply is recorded");
  // A line break when the game starts, and one before each move pair.
  check(/^\r\n\r\n001\. Pe2-e4   [A-Z][a-h][1-8][-x][a-h][1-8]  $/.test(text),
        `mosse.txt holds the moves (${JSON.stringify(text)})`);
  await settle();
  const played = await screen();
  const off = differing(played, expected, outsideClock);
  check(off === 0, `the canvas matches the headless rendering (${off} pixels differ)`);
  if (off !== 0) {
    fs.writeFileSync(path.join(options.work, 'actual.rgba'), played);
  }
  if (options.screenshot) await page.screenshot({path: options.screenshot});

  // Save, reload: the record is still there, and "C" brings the saved game back.
  await page.keyboard.press('S');
  await waitFor('save.001', () => Module.tavlo.files().includes('save.001'));
  await waitFor('the files to be stored', () => document.getElementById('files').textContent.includes('save.001'));
  await settle();
  await page.reload({waitUntil: 'load'});
  await waitFor('the game to wait for input again', () => Module.firstWait !== undefined);
  const kept = await waitForRecord(28, 'the record grows by a new game after the reload');
  check(kept.startsWith(text) && kept.endsWith('\r\n'), 'the record kept its moves over the reload');
  const listed = await page.evaluate(() => document.getElementById('files').textContent);
  check(listed.includes('mosse.txt') && listed.includes('save.001'),
        'the page offers the record and the saved game for download');
  await page.keyboard.press('C');
  let boardOff = -1;
  for (let tries = 0; tries < 100; ++tries) {
    boardOff = differing(await screen(), rgbOf(played), onBoard);
    if (boardOff === 0) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  check(boardOff === 0, `"C" after the reload brings the saved board back (${boardOff} pixels differ)`);

  {
    // Level 7 from the initial position: a new game ("R"), three levels up, one engine move.
    // The page paints the spinner and runs its frames while the engine thinks.
    await page.keyboard.press('R');
    await settle();
    for (let i = 0; i < 3; ++i) await page.keyboard.press('+');
    await settle();
    const before = (await record()).length;
    await page.evaluate(() => {
      window.framesSeen = 0;
      const count = () => { ++window.framesSeen; requestAnimationFrame(count); };
      requestAnimationFrame(count);
      window.paintsSeen = 0;
      const paint = Module.onPaint;
      Module.onPaint = () => { ++window.paintsSeen; if (paint) paint(); };
    });
    const started = Date.now();
    await page.keyboard.press('Enter');
    await waitFor('the level-7 reply', (n) => Module.tavlo.readFile('mosse.txt').length > n, 120000, before);
    const seconds = (Date.now() - started) / 1000;
    const [frames, paints] = await page.evaluate(() => [window.framesSeen, window.paintsSeen]);
    // The screen is presented at most ten times a second, so a think of well under a second
    // gives a handful of paints.
    check(frames >= 10 && paints >= 3,
          `the page runs while the engine thinks (${frames} animation frames, ${paints} canvas paints)`);
    check(/Pd2-d4 *$/.test(await record()), 'the engine answers d2-d4 at level 7');
    console.log(`measure: level 7 from the initial position took ${seconds.toFixed(2)} s`);
    console.log(`measure: first board ${loadMs.toFixed(0)} ms after navigation`);
    let total = 0;
    for (const [name, bytes] of served) {
      total += bytes;
      console.log(`measure: ${name} ${bytes} bytes`);
    }
    console.log(`measure: ${total} bytes in all`);
  }

  // Offline: with the server gone, the service worker's copies start the game again.
  await page.evaluate(() => navigator.serviceWorker.ready);
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  await page.reload({waitUntil: 'load'});
  await waitFor('the game to start offline', () => Module.firstWait !== undefined);
  check(true, 'the page starts the game again without its server');

  await page.keyboard.press('Escape');
  await waitFor('the end of the game', () => !document.getElementById('ended').hidden);
  check(true, 'Escape ends the game and the page offers to play again');
  check(problems.length === 0, `no error in the console${problems.length ? ': ' + problems.join(' | ') : ''}`);
} catch (error) {
  check(false, String(error));
  if (problems.length) console.log(problems.join('\n'));
} finally {
  await browser.close();
  server.closeAllConnections();
  server.close();
}
console.log(`${passed} passed, ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
