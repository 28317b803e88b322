// The browser build played in headless Chromium: a browser without WebAssembly tail calls is told
// so; the page loads, a player's taps go through the menu, the map and the pre-play panel into
// level 1, the built-in pilot (?autoplay) flies it to the victory, and along the way the frames
// show a picture, the frame rate holds, the sound is mixed and a hidden tab pauses the game; a
// reload of the page still has the coins won.
//
//   node tests/web/browser-test.mjs BUILD_DIR     (scripts/test-web sets it all up)
//
// PUPPETEER_DIR is the folder holding node_modules/puppeteer-core; CHROMIUM the browser to drive.
// Every wait is bounded and says what it waited for; on failure the page's last frame is kept as
// BUILD_DIR/browser-test-failure.png.

import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const require = createRequire(path.join(process.env.PUPPETEER_DIR || '.', 'node_modules', '/'));
const puppeteer = require('puppeteer-core');

const kMinFps = 55;
const kMostFirstFrameMs = 2000;  // on loopback
// Where a player taps, in the page's 540 × 960 canvas (the game lays itself out on a 9:16 screen).
const kTaps = {
  menuPlay: [270, 632],
  mapLevel1: [320, 628],
  prePlayPlay: [270, 742],
  resume: [270, 366],
};

// A static server of the build folder on a free loopback port.
function serve(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const server = http.createServer((request, reply) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      reply.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    reply.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-store',
    });
    reply.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The console lines of the page, and waits for one of them.
class Console {
  constructor(page) {
    this.lines = [];
    page.on('console', (m) => this.lines.push(m.text()));
    page.on('pageerror', (e) => this.lines.push('page error: ' + e.message));
  }
  async waitFor(pattern, seconds, what) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const line = this.lines.find((l) => pattern.test(l));
      if (line) return line;
      if (Date.now() > end) throw new Error(`${what}: no console line ${pattern} within ${seconds} s`);
      await sleep(100);
    }
  }
}

async function tap(page, [x, y]) {
  await page.mouse.move(x, y);
  await page.mouse.down();
  await sleep(80);
  await page.mouse.up();
}

// Frames the page draws in `seconds`, counted by the browser's own frame callback (the game's
// frames are called from it, so a slow game frame shows as a lower rate).
function frameRate(page, seconds) {
  return page.evaluate((ms) => new Promise((resolve) => {
    let frames = 0;
    let start = 0;
    function count(now) {
      if (!start) start = now;
      if (now - start >= ms) {
        resolve((frames * 1000) / (now - start));
        return;
      }
      ++frames;
      requestAnimationFrame(count);
    }
    requestAnimationFrame(count);
  }), seconds * 1000);
}

// How much of the canvas is not one colour: the share of sampled pixels unlike the first one, how
// many colours the samples hold, and the fewest colours of the canvas's four quarters (a frame
// drawn into one corner only leaves the others one colour).
function pictureOnCanvas(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const w = canvas.width;
    const h = canvas.height;
    const pixels = canvas.getContext('2d').getImageData(0, 0, w, h).data;
    const colours = new Set();
    const quarters = [new Set(), new Set(), new Set(), new Set()];
    const first = (pixels[0] << 16) | (pixels[1] << 8) | pixels[2];
    let unlike = 0;
    let samples = 0;
    for (let i = 0; i < pixels.length; i += 4 * 97) {
      const colour = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
      const x = (i / 4) % w;
      const y = Math.floor(i / 4 / w);
      colours.add(colour);
      quarters[(x < w / 2 ? 0 : 1) + (y < h / 2 ? 0 : 2)].add(colour);
      if (colour !== first) ++unlike;
      ++samples;
    }
    return { unlike: unlike / samples, colours: colours.size, leastInAQuarter: Math.min(...quarters.map((q) => q.size)) };
  });
}

// How many pixels of the play field change over `ms`; the banner at the bottom (shown on the
// pause panel, it moves by itself) is not counted.
function pictureMoves(page, ms) {
  return page.evaluate((wait) => new Promise((resolve) => {
    const canvas = document.getElementById('canvas');
    const field = Math.floor(canvas.height * 0.88);
    const snap = () => canvas.getContext('2d').getImageData(0, 0, canvas.width, field).data;
    const before = snap();
    setTimeout(() => {
      const after = snap();
      let changed = 0;
      for (let i = 0; i < after.length; i += 4) {
        if (after[i] !== before[i] || after[i + 1] !== before[i + 1] || after[i + 2] !== before[i + 2]) ++changed;
      }
      resolve(changed);
    }, wait);
  }), ms);
}

// Listens to the sound the game hands the browser for `seconds`: how many blocks were asked for
// and how many held something other than silence.
function soundMixed(page, seconds) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const audio = Module.SDL2 && Module.SDL2.audio;
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio || !audio.scriptProcessorNode || !context) {
      resolve({ state: 'no audio device', blocks: 0, sounding: 0 });
      return;
    }
    const node = audio.scriptProcessorNode;
    const mix = node.onaudioprocess;
    let blocks = 0;
    let sounding = 0;
    node.onaudioprocess = (e) => {
      mix(e);
      ++blocks;
      const samples = e.outputBuffer.getChannelData(0);
      if (samples.some((s) => s !== 0)) ++sounding;
    };
    setTimeout(() => {
      node.onaudioprocess = mix;
      resolve({ state: context.state, blocks, sounding });
    }, ms);
  }), seconds * 1000);
}

// The stored coins as the game's store in the browser holds them.
function storedCoins(page) {
  return page.evaluate(() => {
    const text = Module.FS.readFile('/data/prefs.json', { encoding: 'utf8' });
    return JSON.parse(text).Coins;
  });
}

async function waitUntil(page, predicate, seconds, what) {
  try {
    await page.waitForFunction(predicate, { timeout: seconds * 1000, polling: 100 });
  } catch (e) {
    throw new Error(`${what}: not within ${seconds} s`);
  }
}

async function main() {
  const server = await serve(buildDir);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // CI runs as root, where Chromium's sandbox cannot start.
    args: ['--no-sandbox', '--window-size=540,960'],
  });
  const page = await browser.newPage();
  // A phone's screen density: the canvas must still fill its box.
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 2 });
  const log = new Console(page);
  const failures = [];
  const check = (ok, text) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${text}`);
    if (!ok) failures.push(text);
  };
  try {
    // A browser without WebAssembly tail calls gets a message, not a blank page.
    const old = await browser.newPage();
    await old.evaluateOnNewDocument(() => { WebAssembly.validate = () => false; });
    await old.goto(address, { waitUntil: 'load', timeout: 30000 });
    const refusal = await old.evaluate(() => ({
      shown: !document.getElementById('message').hidden,
      text: document.getElementById('message').textContent,
      game: !!document.querySelector('script[src="quorvex.js"]'),
    }));
    check(refusal.shown && /tail calls/.test(refusal.text) && !refusal.game,
      `without tail calls the page says so and loads no game ("${refusal.text.slice(0, 60)}…")`);
    await old.close();

    // The game draws its frames from the browser's frame callbacks: the first one that ends with
    // the game running has drawn its first frame.
    await page.evaluateOnNewDocument(() => {
      const request = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) => request((time) => {
        callback(time);
        if (window.firstFrameAt === undefined && window.Module && window.Module.calledRun) {
          window.firstFrameAt = performance.now();
        }
      });
    });
    await page.goto(address + '?autoplay', { waitUntil: 'load', timeout: 30000 });
    await log.waitFor(/^autoplay: scene Main$/, 60, 'the menu after loading');
    await waitUntil(page, () => document.getElementById('loading').hidden, 10, 'the loading screen to go');
    await waitUntil(page, () => window.firstFrameAt !== undefined, 10, 'the first frame');
    const firstFrame = await page.evaluate(() => window.firstFrameAt);
    check(firstFrame <= kMostFirstFrameMs,
      `the menu's first frame ${firstFrame.toFixed(0)} ms after the page was asked for (at most ${kMostFirstFrameMs})`);
    const menu = await pictureOnCanvas(page);
    check(menu.unlike > 0.2 && menu.colours > 20 && menu.leastInAQuarter > 10,
      `the menu is drawn over the whole canvas (${(100 * menu.unlike).toFixed(0)} % unlike the corner, ${menu.colours} colours, at least ${menu.leastInAQuarter} in each quarter)`);

    await tap(page, kTaps.menuPlay);
    await log.waitFor(/^autoplay: scene Map_Level$/, 15, 'PLAY on the menu');
    await sleep(1500);  // the map's buttons settle
    await tap(page, kTaps.mapLevel1);
    await sleep(1500);  // the pre-play panel opens
    await tap(page, kTaps.prePlayPlay);
    await log.waitFor(/^autoplay: scene Level1$/, 15, 'level 1 from the map and the pre-play panel');

    await sleep(8000);  // into the first wave
    const battle = await pictureOnCanvas(page);
    check(battle.unlike > 0.2 && battle.colours > 20 && battle.leastInAQuarter > 10,
      `the battle is drawn over the whole canvas (${(100 * battle.unlike).toFixed(0)} % unlike the corner, ${battle.colours} colours, at least ${battle.leastInAQuarter} in each quarter)`);
    const fps = await frameRate(page, 5);
    check(fps >= kMinFps, `frame rate in battle ${fps.toFixed(1)} fps (at least ${kMinFps})`);
    const sound = await soundMixed(page, 3);
    check(sound.state === 'running' && sound.blocks > 10 && sound.sounding > 0,
      `sound is mixed: audio ${sound.state}, ${sound.blocks} blocks, ${sound.sounding} not silent`);

    // Putting another tab in front pauses the game, as the desktop's loss of focus does.
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(500);
    await page.bringToFront();
    await other.close();
    await sleep(1000);
    const pausedChange = await pictureMoves(page, 1000);
    check(pausedChange === 0, `the game pauses while its tab is hidden (${pausedChange} pixels changed in 1 s after)`);
    await tap(page, kTaps.resume);
    await sleep(500);
    const playingChange = await pictureMoves(page, 500);
    check(playingChange > 0, `RESUME plays on (${playingChange} pixels changed in 0.5 s)`);

    const end = await log.waitFor(/^autoplay: level 1 (won|lost)/, 400, 'the end of level 1');
    check(/ won/.test(end), `the pilot won level 1 (${end})`);
    const coinsWon = await storedCoins(page);
    check(coinsWon > 0, `coins are stored after the victory (${coinsWon})`);
    await waitUntil(page, () => Module.storeIdle(), 10, 'the store to be written back to the browser');

    await page.reload({ waitUntil: 'load', timeout: 30000 });
    await waitUntil(page, () => window.Module && Module.calledRun && document.getElementById('loading').hidden, 60,
      'the game after the reload');
    const timeFailures = log.lines.filter((l) => /^HTTP GET .* failed/.test(l));
    check(timeFailures.length === 0, `the time requests are answered through the browser (${timeFailures[0] || 'no failure'})`);
    const coinsAfter = await storedCoins(page);
    check(coinsAfter === coinsWon, `the reload keeps the coins won (${coinsAfter} of ${coinsWon})`);
  } catch (e) {
    failures.push(e.message);
    console.log('FAIL ' + e.message);
    await page.screenshot({ path: path.join(buildDir, 'browser-test-failure.png') }).catch(() => {});
    console.log('the page\'s console:\n  ' + log.lines.slice(-30).join('\n  '));
  } finally {
    await browser.close();
    server.close();
  }
  if (failures.length) {
    console.log(`browser test: ${failures.length} failure(s)`);
    process.exit(1);
  }
  console.log('browser test: passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
