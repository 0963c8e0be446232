// What the browser tests of the page's services share: looks into the page (its probes),
// waiting for a state, touch taps, and the tutorial won by touch.
'use strict';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function fail(why) {
  throw new Error(why);
}

// The game's screen (dockside_probe) and its services (dockside_services_probe), with the
// page's storage counts; null until the first frame.
async function look(page) {
  return page.evaluate(() => {
    if (!window.Module || !Module.ccall || !window.docksideFirstFrameMs) return null;
    const screen = JSON.parse(Module.ccall('dockside_probe', 'string', [], []));
    const services = JSON.parse(Module.ccall('dockside_services_probe', 'string', [], []));
    return {...screen, services, storage: {...Module.docksideStorage}};
  }).catch(() => null);
}

// Waits until `test(look)` holds, looking every 100 ms.
async function waitFor(page, what, test, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  for (;;) {
    const failure = await page.evaluate(() => window.docksideFailure || null).catch(() => null);
    if (failure) fail(`the page failed while waiting for ${what}: ${failure}`);
    last = await look(page);
    if (last && test(last)) return last;
    if (Date.now() > end) fail(`no ${what} within ${seconds} s (last look: ${JSON.stringify(last)})`);
    await sleep(100);
  }
}

// A finger on a point of the game's view.
async function tap(page, seen, point) {
  const box = await page.locator('#canvas').boundingBox();
  const x = box.x + (point[0] * box.width) / seen.view[0];
  const y = box.y + (point[1] * box.height) / seen.view[1];
  await page.touchscreen.tap(x, y);
}

// The tutorial level won by tapping the hand's boats; returns once the win popup's
// continue button is up.
async function winTutorial(page) {
  let handSeen = false;
  const end = Date.now() + 120000;
  for (;;) {
    const seen = await waitFor(page, 'the tutorial level', (l) => l.level === 1 && !l.reloading);
    if (seen.popups.win) break;
    if (Date.now() > end) fail(`the tutorial was not won (last look: ${JSON.stringify(seen)})`);
    if (seen.handBoat) {
      if (!handSeen) await sleep(600);  // the hand slides in
      handSeen = true;
      await tap(page, seen, seen.handBoat);
      await sleep(700);
    } else if (seen.boats.length && handSeen) {
      await tap(page, seen, seen.boats[0]);
      await sleep(700);
    } else {
      await sleep(200);
    }
  }
  await sleep(800);  // the win popup grows in
  return waitFor(page, 'the continue button', (l) => l.popups.win && l.buttons.continue);
}

module.exports = {sleep, fail, look, waitFor, tap, winTutorial};
