// The browser build in Debian's chromium: the page loads without an error; two clicks on the
// canvas (a tap and a held click) play e2-e4 and "M" brings the engine's reply; the canvas then
// shows what the headless platform shows after the same moves; the record and a saved game
// outlive a reload, and "C" brings the saved game back. The screen fills desktop windows and a
// phone's width with exact pointer coordinates; every on-page key sends its key's code, and a
// phone plays by quick taps and those keys. Two tabs keep each other's saves and record lines; a
// bad stored entry and a failing store stop nothing, and the files an earlier page kept are
// taken in; a reload right after a move keeps the game in progress; a saved game chosen on the
// page is loaded by "C"; the manifest and its icons are served. With the server gone the page
// still starts; Escape ends the game.
//
// node web_test.mjs --page DIR --render GAME_RENDER --assets DIR --work DIR
//                   [--screenshot PNG] [--phone-screenshot PNG]
// --screenshot takes a picture of the page during the game, --phone-screenshot one of the page
// on a phone. The run also plays the engine at level 7 from the initial position, long enough
// for the search to yield to the page while it thinks, and reports its time, the page's load
// time and its files' sizes.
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
  '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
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
const problems = [];
// Every page of the run reports its console's errors and warnings.
async function newPage(context = browser) {
  const opened = await context.newPage();
  opened.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warn') problems.push(message.text());
  });
  opened.on('pageerror', (error) => problems.push(String(error)));
  opened.on('requestfailed', (request) => problems.push(`request failed: ${request.url()}`));
  return opened;
}
// The page the helpers below work on: the first tab, unless another is being played.
let page = await newPage();

const waitFor = (what, test, timeout = 30000, ...values) =>
  page.waitForFunction(test, {timeout, polling: 50}, ...values).catch(() => {
    throw new Error(`timed out waiting for ${what}`);
  });

async function open() {
  await page.goto(url, {waitUntil: 'load'});
  await startedAgain();
}
async function startedAgain() {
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

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Press and release at once, as a touchpad gives them; then a moment, as a hand takes one
// before the next click.
async function tap(x, y) {
  const [px, py] = await pagePoint(x, y);
  await page.mouse.click(px, py);
  await pause(300);
}
async function heldClick(x, y) {
  const [px, py] = await pagePoint(x, y);
  await page.mouse.move(px, py);
  await page.mouse.down();
  await new Promise((resolve) => setTimeout(resolve, 150));
  await page.mouse.up();
}

// The canvas's box and the window's size, in CSS pixels.
const layout = () => page.evaluate(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
          height: r.height, windowWidth: innerWidth, windowHeight: innerHeight,
          scrollX: scrollX, scrollY: scrollY};
});

// The screen fits each window whole and fills it; the pointer lands on the very pixel under
// it, at the screen's corners and in between.
async function checkSizes() {
  const sizes = [[1280, 800], [1400, 1000], [1920, 1080]];
  for (const [width, height] of sizes) {
    await page.setViewport({width, height});
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
    const box = await layout();
    const fits = box.left >= 0 && box.top >= 0 && box.right <= width + 0.5 &&
                 box.bottom <= height + 0.5 && box.scrollY === 0;
    check(fits && box.height >= 0.7 * height && Math.abs(box.width * 3 - box.height * 4) < 2,
          `at ${width} x ${height} the screen is whole and fills ${(100 * box.height / height).toFixed(0)}% of the height (scale ${(box.width / 640).toFixed(3)})`);
    const points = [[0, 0], [639, 479], [1, 1], [638, 478], [320, 240], [17, 463], [555, 3]];
    const seen = await pointerAt(points);
    check(JSON.stringify(seen) === JSON.stringify(points),
          `at ${width} x ${height} the pointer gives exact coordinates (${JSON.stringify(seen)})`);
  }
  await page.setViewport({width: 1700, height: 1050});
}

// The screen coordinates the page gives the program for the mouse over each screen pixel.
async function pointerAt(points) {
  await page.evaluate(() => {
    window.moves = [];
    const queue = TavloWeb.queue;
    window.restoreQueue = () => { TavloWeb.queue = queue; };
    TavloWeb.queue = (kind, a, b, c) => {
      if (kind === 2) window.moves.push([a, b]);
      else queue(kind, a, b, c);
    };
  });
  for (const [x, y] of points) {
    const [px, py] = await pagePoint(x, y);
    await page.mouse.move(px, py);
  }
  return page.evaluate(() => {
    window.restoreQueue();
    return window.moves;
  });
}

// Each on-page key, clicked, queues exactly the code its key gives.
const keyButton = (name) => `button[data-key="${name.replace(/["\\]/g, '\\$&')}"]`;
const PageKeys = ['M', 'Enter', 'G', '<', '>', '+', '-', 'I', 'S', 'C', 'X', 'R', 'Escape'];
async function checkPageKeys(what) {
  const found = await page.evaluate((names) => names.map((name) => {
    const button = document.querySelector(`button[data-key="${CSS.escape(name)}"]`);
    return button ? button.getBoundingClientRect().height : 0;
  }), PageKeys);
  const small = PageKeys.filter((name, i) => found[i] < 44);
  check(small.length === 0, `${what}: every on-page key is there, 44 px high or more${small.length ? ' (not: ' + small.join(' ') + ')' : ''}`);
  const expected = await page.evaluate((names) => names.map((name) => TavloWeb.keyCode({key: name})),
                                      PageKeys);
  await page.evaluate(() => {
    window.keysSent = [];
    const queue = TavloWeb.queue;
    window.restoreQueue = () => { TavloWeb.queue = queue; };
    TavloWeb.queue = (kind, a) => { if (kind === 1) window.keysSent.push(a); };
  });
  for (const name of PageKeys) await page.click(keyButton(name));
  const sent = await page.evaluate(() => {
    window.restoreQueue();
    return window.keysSent;
  });
  check(JSON.stringify(sent) === JSON.stringify(expected),
        `${what}: the on-page keys send their keys' codes (${JSON.stringify(sent)})`);
}

// What the storage holds: name -> bytes, and the names under which it holds no file.
const storedFiles = () => page.evaluate(() => new Promise((resolve, reject) => {
  const request = indexedDB.open('tavlo-files');
  request.onsuccess = () => {
    const files = request.result.transaction('files').objectStore('files');
    const all = {};
    const cursor = files.openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) {
        request.result.close();
        resolve(all);
        return;
      }
      all[String(c.key)] = c.value && c.value.data instanceof Uint8Array ?
          new TextDecoder('latin1').decode(c.value.data) : null;
      c.continue();
    };
    cursor.onerror = () => reject(cursor.error);
  };
  request.onerror = () => reject(request.error);
}));

const hasLine = (text, move) => text.includes(move);

// The game in progress outlives a reload; "R" then starts a new one.
async function checkReload(played) {
  await page.keyboard.press('R');
  await settle();
  const fresh = await screen();
  const before = (await record()).length;
  await tap(...squareCentre(4, 6));
  await tap(...squareCentre(4, 4));
  await tap(...squareCentre(4, 1));
  await tap(...squareCentre(4, 3));
  await waitForRecord(before + 22, 'two moves of a new game are recorded');
  // The reload comes as soon as the second move shows: the page keeps the game at once.
  const waits = await page.evaluate(() => Module.waitCount);
  await waitFor('the second move to show', (w) => Module.waitCount > w, 20000, waits);
  const twoMoves = await screen();
  await page.reload({waitUntil: 'load'});
  await startedAgain();
  let off = -1;
  for (let tries = 0; tries < 50 && off !== 0; ++tries) {
    off = differing(await screen(), rgbOf(twoMoves), onBoard);
    if (off !== 0) await pause(100);
  }
  check(off === 0, `a reload keeps the game in progress (${off} board pixels differ)`);
  await page.keyboard.press('R');
  await settle();
  off = differing(await screen(), rgbOf(fresh), onBoard);
  check(off === 0, `"R" after the reload starts a new game (${off} board pixels differ)`);
  check(differing(played, rgbOf(fresh), onBoard) > 0, 'the boards compared differ from each other');
}

// Two tabs of one browser store in turn: each keeps the other's saves and record lines, even
// when one of them never heard of the other's save; a third tab finds them all.
async function checkTabs() {
  const first = page;
  const second = await newPage();
  page = second;
  await open();
  await page.keyboard.press('R');
  await settle();
  // The second tab does not learn of the first's stores: its save takes the same number.
  await page.evaluate(() => { TavloWeb.channel.onmessage = null; });
  const play = async (tab, move, from, to) => {
    page = tab;
    await page.bringToFront();
    const before = (await record()).length;
    await tap(...from);
    await tap(...to);
    await waitForRecord(before + 9, `${move} is recorded in its tab`);
    await page.keyboard.press('S');
    await settle();
  };
  const savesBefore = Object.keys(await storedFiles()).filter((name) => name.startsWith('save.'));
  await play(first, 'Pe2-e4', squareCentre(4, 6), squareCentre(4, 4));
  await play(second, 'Pd2-d4', squareCentre(3, 6), squareCentre(3, 4));
  await play(first, 'Cg8-f6', squareCentre(6, 0), squareCentre(5, 2));
  await play(second, 'Pd7-d5', squareCentre(3, 1), squareCentre(3, 3));
  page = first;
  await waitFor('the stores to end', () => TavloWeb.changed.size === 0 && !TavloWeb.storing);
  page = second;
  await waitFor('the stores to end', () => TavloWeb.changed.size === 0 && !TavloWeb.storing);
  const third = await newPage();
  page = third;
  await open();
  const stored = await storedFiles();
  const saves = Object.keys(stored).filter((name) => name.startsWith('save.'));
  const contents = new Set(saves.map((name) => stored[name]));
  check(saves.length === savesBefore.length + 4 && contents.size === saves.length,
        `the saves of both tabs are all kept (${saves.join(' ')})`);
  const text = await record();
  const order = ['Pe2-e4', 'Pd2-d4', 'Cg8-f6', 'Pd7-d5'].map((move) => text.lastIndexOf(move));
  check(order.every((at, i) => at >= 0 && (i === 0 || at > order[i - 1])),
        `mosse.txt holds every tab's moves in the order stored (${JSON.stringify(text.slice(-90))})`);
  const listed = await page.evaluate(() => Module.tavlo.files());
  check(saves.every((name) => listed.includes(name)), 'the third tab offers every save');
  await second.close();
  await third.close();
  page = first;
  await page.bringToFront();
}

// A stored entry the page cannot read is passed over; the files an earlier page kept in its own
// database are taken in, a bad entry among them too; a store that fails shows on the page and
// is tried again until it succeeds.
async function checkBadStorage() {
  await page.evaluate(() => new Promise((resolve) => {
    const files = TavloWeb.database.transaction('files', 'readwrite').objectStore('files');
    files.put({data: 'not bytes', timestamp: NaN}, 'save.500');
    files.put('garbage', 'mosse.txt.bak');
    files.put({data: new Uint8Array(3)}, 42);
    files.transaction.oncomplete = resolve;
  }));
  await page.evaluate(() => new Promise((resolve, reject) => {
    const game = Module.tavlo.readFile('save.001');
    const request = indexedDB.open('/tavlo', 21);
    request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA');
    request.onsuccess = () => {
      const files = request.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
      files.put({timestamp: new Date(), mode: 16877}, '/tavlo');
      files.put({timestamp: new Date(NaN), mode: 33206, contents: 'not bytes'}, '/tavlo/save.778');
      files.put({timestamp: new Date(NaN), mode: 33206, contents: game}, '/tavlo/save.777');
      files.transaction.oncomplete = () => {
        request.result.close();
        resolve();
      };
    };
    request.onerror = () => reject(request.error);
  }));
  await page.reload({waitUntil: 'load'});
  await startedAgain();
  await waitFor('the earlier page\'s save to be stored', () =>
    Module.tavlo.files().includes('save.777') && TavloWeb.changed.size === 0 && !TavloWeb.storing);
  const taken = await storedFiles();
  check(taken['save.777'] && !('save.778' in taken),
        "the earlier page's saved game is taken in, its bad entry passed over");
  const before = (await storedFiles())['mosse.txt'].length;
  await page.keyboard.press('R');
  await waitFor('the new game to be stored', (n) => {
    const text = new TextDecoder().decode(Module.tavlo.readFile('mosse.txt'));
    return text.length > n && !TavloWeb.storing && TavloWeb.changed.size === 0;
  }, 20000, before);
  check((await storedFiles())['mosse.txt'].length > before, 'bad stored entries stop no store');

  await page.evaluate(() => {
    window.realPut = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function() {
      throw new DOMException('refused for the test', 'QuotaExceededError');
    };
  });
  const saves = await page.evaluate(() => Module.tavlo.files().length);
  await page.keyboard.press('S');
  await waitFor('the failure to show', () => !document.getElementById('storage').hidden);
  const shown = await page.evaluate(() => document.getElementById('storage').textContent);
  check(/could not be stored/.test(shown), `a failing store shows on the page (${shown})`);
  await page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
  await waitFor('the store to succeed on a later try', () =>
    document.getElementById('storage').hidden && TavloWeb.changed.size === 0, 20000);
  const stored = await storedFiles();
  const name = (await page.evaluate(() => Module.tavlo.files())).slice(-1)[0];
  check((await page.evaluate(() => Module.tavlo.files().length)) === saves + 1 && stored[name],
        `the store is tried again and ${name} kept`);
}

// A saved game chosen on the page (under any name) is stored, and "C" in a new visit loads it.
async function checkUpload(played) {
  const saved = await page.evaluate(() => Array.from(Module.tavlo.readFile('save.001')));
  const file = path.join(options.work, 'my game.sav');
  fs.writeFileSync(file, Buffer.from(saved));
  const context = await browser.createBrowserContext();
  const first = page;
  page = await newPage(context);
  await page.setViewport({width: 1280, height: 800});
  await open();
  const input = await page.$('#upload');
  await input.uploadFile(file);
  await waitFor('the chosen file to be stored', () => Module.tavlo.files().includes('save.001') &&
    TavloWeb.changed.size === 0 && !TavloWeb.storing);
  await page.keyboard.press('C');
  let off = -1;
  for (let tries = 0; tries < 50 && off !== 0; ++tries) {
    off = differing(await screen(), rgbOf(played), onBoard);
    if (off !== 0) await pause(100);
  }
  check(off === 0, `a saved game chosen on the page is loaded by "C" (${off} pixels differ)`);
  await context.close();
  page = first;
}

// The web app's manifest names its icons, which are served as PNG pictures of their size.
async function checkManifest() {
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const response = await fetch(link.href);
    const json = await response.json();
    const icons = [];
    for (const icon of json.icons) {
      const picture = new Image();
      picture.src = new URL(icon.src, link.href);
      await picture.decode();
      icons.push([icon.sizes, `${picture.naturalWidth}x${picture.naturalHeight}`]);
    }
    return {name: json.name, display: json.display, start: json.start_url, icons};
  });
  check(manifest.name === 'Tavlo' && manifest.display === 'standalone' &&
        manifest.icons.length >= 2 && manifest.icons.every(([want, got]) => want === got),
        `the manifest names the app and its icons (${JSON.stringify(manifest)})`);
}

// A phone upright: the screen across the width, moves by taps, and the on-page keys.
async function checkPhone() {
  const context = await browser.createBrowserContext();
  const first = page;
  page = await newPage(context);
  await page.setViewport({width: 390, height: 844, isMobile: true, hasTouch: true,
                          deviceScaleFactor: 2});
  await open();
  const box = await layout();
  check(box.left >= 0 && box.right <= 390.5 && box.width >= 389,
        `on a phone the screen fills the width (${box.width.toFixed(1)} of 390 px)`);
  await checkPageKeys('phone');
  await page.reload({waitUntil: 'load'});  // the keys above did their work unseen
  await startedAgain();
  // Two taps one right after the other: the second comes while the game still handles the
  // first.
  const before = (await record()).length;
  await page.touchscreen.tap(...await pagePoint(...squareCentre(4, 6)));
  await page.touchscreen.tap(...await pagePoint(...squareCentre(4, 4)));
  await waitForRecord(before + 15, 'taps play e2-e4');
  check(/Pe2-e4 *$/.test(await record()), 'the record ends with the tapped move');
  const tapKey = async (name) => page.tap(keyButton(name));
  await tapKey('Enter');
  await waitForRecord(before + 24, '"Enter" makes the engine move');
  await tapKey('S');
  await waitFor('save.001', () => Module.tavlo.files().includes('save.001'));
  check(true, '"S" stores save.001');
  await settle();
  const saved = await screen();
  await tapKey('<');
  await settle();
  await tapKey('C');
  let off = -1;
  for (let tries = 0; tries < 50 && off !== 0; ++tries) {
    off = differing(await screen(), rgbOf(saved), onBoard);
    if (off !== 0) await pause(100);
  }
  check(off === 0, `"C" brings save.001 back (${off} pixels differ)`);
  const length = (await record()).length;
  await tapKey('X');
  await pause(1500);
  await tapKey('Escape');  // ends the listing
  await settle();
  await tapKey('M');
  await waitForRecord(length + 9, '"X" and Escape end the listing, then "M" makes the engine move');
  if (options['phone-screenshot']) await page.screenshot({path: options['phone-screenshot']});
  await settle();
  await tapKey('Escape');
  await waitFor('the end of the game', () => !document.getElementById('ended').hidden);
  check(true, '"Escape" ends the game');
  await context.close();
  page = first;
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

  // A tap on nothing (the panel's empty corner), which the taps after it must not wait behind;
  // then e2-e4: a tap on e2, a held click on e4; then the engine's reply.
  await tap(600, 460);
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

  await checkSizes();
  await checkPageKeys('desktop');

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
    // The screen is presented at most ten times a second, and the think may last only half a
    // second on a fast machine (or take longer under load): a few animation frames and a few
    // paints show that the page kept drawing through it.
    check(frames >= 3 && paints >= 3,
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

  await checkReload(played);
  await checkTabs();
  await checkBadStorage();
  await checkUpload(played);
  await checkManifest();
  await checkPhone();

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
