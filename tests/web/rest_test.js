// The page at rest in headless Chromium: with the pause panel open nothing on the board
// moves, so no frame draws; the loop then takes its frames from a timer, and the game
// goes on stepping as often and by the same wall-clock time as on display frames; the
// canvas keeps the picture last drawn. A hidden page goes back to display frames
// (which a browser stops for a hidden page), and the first frame that draws again
// (resume) does too.
//
// Usage: node rest_test.js --page DIR --shots DIR
// Exit status: 0 passed, 1 failed, 77 skipped (no page built: make web).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const args = {page: path.join(__dirname, '../../build/web'), shots: path.join(os.tmpdir(), 'dockside-web-rest')};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

if (!fs.existsSync(path.join(args.page, 'dockside.js'))) {
  console.log(`web rest: no page in ${args.page} (make web builds it); skipped`);
  process.exit(77);
}
try {
  require.resolve('playwright-core');
} catch (e) {
  console.log('web rest: playwright-core is not installed in tests/web (make web installs it); skipped');
  process.exit(77);
}
const {launch} = require('./browser.js');
const {servePage} = require('./page_server.js');

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
function fail(why) {
  throw new Error(why);
}

// The page's look with the loop's own figures.
const look = (page) => page.evaluate(() => {
  if (!window.Module || !Module.ccall || !window.docksideFirstFrameMs) return null;
  const l = JSON.parse(Module.ccall('dockside_probe', 'string', [], []));
  l.drawn = Module._dockside_frames_drawn ? Module._dockside_frames_drawn() : null;
  l.onTimer = Module._dockside_frames_on_timer ? Module._dockside_frames_on_timer() === 1 : null;
  return l;
});

async function waitFor(page, what, test, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const l = await look(page);
    if (l && test(l)) return l;
    if (Date.now() > end) fail(`no ${what} within ${seconds} s (last look: ${JSON.stringify(l)})`);
    await sleep(100);
  }
}

async function tap(page, l, name) {
  const box = await page.locator('#canvas').boundingBox();
  const [x, y] = l.buttons[name];
  await page.touchscreen.tap(box.x + (x * box.width) / l.view[0], box.y + (y * box.height) / l.view[1]);
}

function setHidden(page, hidden) {
  return page.evaluate((hide) => {
    Object.defineProperty(document, 'visibilityState', {value: hide ? 'hidden' : 'visible', configurable: true});
    Object.defineProperty(document, 'hidden', {value: hide, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function main() {
  fs.mkdirSync(args.shots, {recursive: true});
  const server = await servePage(args.page);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dockside-web-rest-'));
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(`${server.url}?seed=1&level=level_002.json`);
    let l = await waitFor(page, 'the board', (x) => x.boosterBar && x.buttons.pause, 60);
    if (l.drawn === null || l.onTimer === null) fail('the page gives no loop figures (dockside_frames_drawn)');
    await tap(page, l, 'pause');
    l = await waitFor(page, 'the pause panel', (x) => x.buttons.resume);
    l = await waitFor(page, 'frames from the timer with the panel open', (x) => x.onTimer, 10);

    // Nothing drawn for two seconds, the world stepping all the while.
    const shotBefore = await page.locator('#canvas').screenshot({path: path.join(args.shots, '01-paused.png')});
    const start = {look: l, wall: Date.now()};
    await sleep(2000);
    l = await look(page);
    const wall = (Date.now() - start.wall) / 1000;
    const frames = l.frame - start.look.frame;
    const gameSeconds = l.unscaledTime - start.look.unscaledTime;
    if (l.drawn !== start.look.drawn) fail(`${l.drawn - start.look.drawn} frames drawn with nothing moving`);
    if (!l.onTimer) fail('the paused page went back to display frames with nothing drawn');
    // The clock's own time follows the wall clock as on display frames, and at its
    // rate: a timer at a browser's background rate (1 a second) would fail both.
    if (Math.abs(gameSeconds - wall) > 0.25 * wall)
      fail(`the game's clock moved ${gameSeconds.toFixed(2)} s in ${wall.toFixed(2)} s on the timer`);
    if (frames < 30 * gameSeconds) fail(`${frames} frames in ${gameSeconds.toFixed(2)} game seconds on the timer`);
    const shotAfter = await page.locator('#canvas').screenshot({path: path.join(args.shots, '02-paused-later.png')});
    if (!shotBefore.equals(shotAfter)) fail('the canvas changed with nothing drawn');
    // The kept picture is the panel over the board, not an empty canvas.
    if (zlib.gzipSync(shotAfter).length < 4000) fail('the kept canvas looks empty');
    console.log(`web rest: paused: ${frames} frames in ${wall.toFixed(2)} s (${gameSeconds.toFixed(2)} s of the clock) from the timer, none drawn, ` +
                `the canvas unchanged`);

    await setHidden(page, true);
    await waitFor(page, 'display frames once hidden', (x) => !x.onTimer, 5);
    await setHidden(page, false);
    l = await waitFor(page, 'the timer again once shown', (x) => x.onTimer, 10);
    console.log('web rest: hidden: back to display frames; shown: the timer again');

    const drawnBefore = l.drawn;
    await tap(page, l, 'resume');
    await waitFor(page, 'a frame drawn on resume, on display frames', (x) => x.drawn > drawnBefore && !x.onTimer, 10);
    await page.locator('#canvas').screenshot({path: path.join(args.shots, '03-resumed.png')});
    console.log('web rest: resumed: drawn again, on display frames');
    console.log('web rest: passed');
  } finally {
    await context.close();
    fs.rmSync(profile, {recursive: true, force: true});
    await server.close();
  }
}

main().catch((e) => {
  console.error(`web rest: FAILED: ${e.message}`);
  process.exit(1);
});
