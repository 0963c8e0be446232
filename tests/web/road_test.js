// The page's road in headless Chromium (software WebGL2), on a fresh browser profile:
// the page loads and draws, its sound waits for the first touch, the tutorial is won
// by touch taps on the hand's boats, continue, level 2 draws with its booster bar, a
// reload one second after the continue press opens level 2 again, and so does a
// browser restarted on the same profile. Each step leaves a screenshot in the shots
// folder. Last, a browser without WebGL is told so by the page.
//
// The player looks at what the page shows (dockside_probe: which screen is up, where a
// boat or button is drawn) and taps there with a finger, as the desktop's road test does.
//
// Usage: node road_test.js --page DIR --shots DIR
// Exit status: 0 passed, 1 failed, 77 skipped (no page built: make web).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

const args = {page: path.join(__dirname, '../../build/web'), shots: path.join(os.tmpdir(), 'dockside-web-road')};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

if (!fs.existsSync(path.join(args.page, 'dockside.js'))) {
  console.log(`web road: no page in ${args.page} (make web builds it); skipped`);
  process.exit(77);
}
let playwright;
try {
  playwright = require('playwright-core');
} catch (e) {
  console.log('web road: playwright-core is not installed in tests/web (make web installs it); skipped');
  process.exit(77);
}
const {launch} = require('./browser.js');
const {servePage} = require('./page_server.js');

const steps = [];
function note(step) {
  steps.push(step);
  console.log(`web road: ${step}`);
}
function fail(why) {
  throw new Error(why);
}
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function probe(page) {
  return page.evaluate(() => {
    if (!window.Module || !Module.ccall || !window.docksideFirstFrameMs) return null;
    return JSON.parse(Module.ccall('dockside_probe', 'string', [], []));
  });
}

// Waits until `test(look)` holds, looking every 100 ms.
async function waitFor(page, what, test, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const failure = await page.evaluate(() => window.docksideFailure || null);
    if (failure) fail(`the page failed while waiting for ${what}: ${failure}`);
    const look = await probe(page);
    if (look && test(look)) return look;
    if (Date.now() > end) fail(`no ${what} within ${seconds} s (last look: ${JSON.stringify(look)})`);
    await sleep(100);
  }
}

// A finger on a point of the game's view.
async function tap(page, look, point) {
  const box = await page.locator('#canvas').boundingBox();
  const x = box.x + (point[0] * box.width) / look.view[0];
  const y = box.y + (point[1] * box.height) / look.view[1];
  await page.touchscreen.tap(x, y);
}

async function shot(page, name) {
  await page.screenshot({path: path.join(args.shots, `${name}.png`)});
}

async function open(context, url) {
  const page = context.pages()[0] || (await context.newPage());
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  return page;
}

const errors = [];

async function main() {
  fs.rmSync(args.shots, {recursive: true, force: true});
  fs.mkdirSync(args.shots, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dockside-web-profile-'));
  const server = await servePage(args.page);
  let context = await launch(profile);
  try {
    let page = await open(context, server.url);
    await waitFor(page, 'first frame', () => true);
    await shot(page, '01-loaded');
    note('the page drew its first frame');

    // A phone's browser holds audio until a gesture, and the page resumes it on the
    // first touch. Headless Chromium holds none: the test holds it, as such a browser
    // would, once the sound output has opened (after the first frame).
    const audio = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ?
                                             Module.SDL2.audioContext.state : null));
    const opened = Date.now();
    while (!(await audio())) {
      if (Date.now() - opened > 20000) fail('the sound output never opened');
      await sleep(100);
    }
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    const waitAudio = async (want) => {
      const end = Date.now() + 20000;
      while ((await audio()) !== want) {
        if (Date.now() > end) fail(`the sound is ${await audio()}, not ${want}`);
        await sleep(100);
      }
    };
    await waitAudio('suspended');
    note('the sound waits for a touch');

    // The tutorial: the hand's boat, one tap at a time, until the level is won.
    let handSeen = false;
    const tutorialEnd = Date.now() + 120000;
    for (;;) {
      const look = await waitFor(page, 'the tutorial level', (l) => l.level === 1 && !l.reloading);
      if (look.popups.win) break;
      if (Date.now() > tutorialEnd) fail(`the tutorial was not won (last look: ${JSON.stringify(look)})`);
      if (look.handBoat) {
        if (!handSeen) {
          await sleep(600);  // the hand slides in
          await shot(page, '02-tutorial');
          note('the tutorial hand points at a boat');
        }
        await tap(page, look, look.handBoat);
        if (!handSeen) {
          await waitAudio('running');
          note('the sound plays from the first touch');
        }
        handSeen = true;
        await sleep(700);
      } else if (look.boats.length && handSeen) {
        await tap(page, look, look.boats[0]);
        await sleep(700);
      } else {
        await sleep(200);
      }
    }
    if (!handSeen) fail('the tutorial never showed its hand');
    await sleep(800);  // the win popup grows in
    let look = await waitFor(page, 'the continue button', (l) => l.popups.win && l.buttons.continue);
    await shot(page, '03-tutorial-won');
    note('the tutorial was won by touch');

    await tap(page, look, look.buttons.continue);
    const pressed = Date.now();
    note('continue pressed');
    look = await waitFor(page, 'level 2 with its booster bar',
                         (l) => l.level === 2 && !l.reloading && l.boosterBar && l.buttons.shuffle);
    await sleep(Math.max(0, 900 - (Date.now() - pressed)));
    await shot(page, '04-level-2');
    note('level 2 drew with its booster bar');

    // Reloaded one second after the press that stored level 2.
    await sleep(Math.max(0, 1000 - (Date.now() - pressed)));
    const storage = await page.evaluate(() => Module.docksideStorage);
    note(`reload ${Date.now() - pressed} ms after the press (writes ${storage.written}, kept ${storage.kept})`);
    await page.reload();
    await waitFor(page, 'level 2 after the reload', (l) => l.level >= 1 && !l.reloading && l.boosterBar);
    look = await probe(page);
    if (look.level !== 2) fail(`the reload opened level ${look.level}, not level 2`);
    await sleep(800);
    await shot(page, '05-reloaded');
    note('the reload opened level 2');

    // The browser closed and started again on the same profile.
    await context.close();
    context = await launch(profile);
    page = await open(context, server.url);
    await waitFor(page, 'a level after the restart', (l) => l.level >= 1 && !l.reloading && l.boosterBar);
    look = await probe(page);
    if (look.level !== 2) fail(`the restarted browser opened level ${look.level}, not level 2`);
    await sleep(800);
    await shot(page, '06-restarted');
    note('the restarted browser opened level 2');
    if (errors.length) fail(`the page threw: ${errors.join('; ')}`);

    // A browser without WebGL2: the page says so in place of the game.
    await context.close();
    context = await launch(fs.mkdtempSync(path.join(os.tmpdir(), 'dockside-web-nogl-')),
                           {more: ['--disable-3d-apis']});
    page = await open(context, server.url);
    await page.waitForFunction(() => window.docksideFailure, null, {timeout: 20000});
    const said = await page.locator('#message').innerText();
    if (!/WebGL2/.test(said) || !(await page.locator('#message').isVisible()))
      fail(`without WebGL the page says '${said}'`);
    await shot(page, '07-no-webgl');
    note('a browser without WebGL2 is told so');
  } finally {
    await context.close().catch(() => {});
    await server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`web road: passed; screenshots in ${args.shots}`);
}

main().catch((e) => {
  console.error(`web road: FAILED: ${e.message}`);
  process.exit(1);
});
