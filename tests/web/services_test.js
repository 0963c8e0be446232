// The page's services in headless Chromium, on a fresh browser profile, against a
// loopback service of another origin (service_server.js) named by the settings.json
// served beside the page:
// - the remote flags are fetched (with the API key, across origins) and applied, and
//   each flag the game reads is exposed once;
// - the product-analytics events reach the service, each under its own insert id, and
//   none is missing across a reload;
// - a hidden page is the app losing the player, and sends the waiting events then;
// - the browser set offline (DevTools protocol) opens the offline popup, and once it is
//   online again the popup closes;
// - with the page's server gone and the browser offline, a reload starts the game from
//   the service worker's cache and a boat sails on a tap.
// Screenshots of the steps lie in the shots folder.
//
// Usage: node services_test.js --page DIR --shots DIR
// Exit status: 0 passed, 1 failed, 77 skipped (no page built: make web).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

const args = {page: path.join(__dirname, '../../build/web'),
              shots: path.join(os.tmpdir(), 'dockside-web-services')};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

if (!fs.existsSync(path.join(args.page, 'dockside.js'))) {
  console.log(`web services: no page in ${args.page} (make web builds it); skipped`);
  process.exit(77);
}
try {
  require('playwright-core');
} catch (e) {
  console.log('web services: playwright-core is not installed in tests/web (make web installs it); skipped');
  process.exit(77);
}
const {launch} = require('./browser.js');
const {servePage} = require('./page_server.js');
const {serveServices} = require('./service_server.js');
const {sleep, fail, look, waitFor, tap, winTutorial} = require('./page_look.js');

const API_KEY = 'web-key';
// The service's answer: every flag away from its default.
const FLAGS = {
  inter_end: {key: 'on', expKey: 'exp-1', payload: {inter_end: 4}},
  turn_on_ads: {key: 'on', expKey: 'exp-2', payload: {turn_on_ads: true}},
  show_review: {key: 'r9', expKey: 'exp-3', payload: {show_review: 9}},
  // App-open ads on a return from level 2 on.
  lvl_start_ad: {key: 'late', expKey: 'exp-4', payload: {inter: 5, banner: 2, focus: 1}},
};

function note(step) {
  console.log(`web services: ${step}`);
}

async function shot(page, name) {
  await page.screenshot({path: path.join(args.shots, `${name}.png`)});
}

// Every insert id the page's outbox has held while its storage had kept every write:
// the events the page has accepted for good.
function noteAccepted(accepted, seen) {
  if (seen && seen.storage.kept >= seen.storage.written)
    for (const id of seen.services.outbox) accepted.add(id);
}

async function drained(page, services, accepted, what) {
  return waitFor(page, what, (l) => {
    noteAccepted(accepted, l);
    return l.services.outbox.length === 0 && [...accepted].every((id) => services.seen.events.has(id));
  }, 60);
}

function setOffline(cdp, offline) {
  return cdp.send('Network.emulateNetworkConditions',
                  {offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
}

async function main() {
  fs.rmSync(args.shots, {recursive: true, force: true});
  fs.mkdirSync(args.shots, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dockside-web-services-'));
  const services = await serveServices({apiKey: API_KEY, flags: FLAGS});
  const settings = {
    'experiment.host': services.base,
    'analytics.host': services.base,
    'analytics.api_key': API_KEY,
    'analytics.flush_seconds': '1',
    'http.timeout_seconds': '5',
  };
  const server = await servePage(args.page, {'/settings.json': () => JSON.stringify(settings)});
  const origin = server.url.replace(/\/$/, '');
  const context = await launch(profile);
  const errors = [];
  const accepted = new Set();
  try {
    let page = context.pages()[0] || (await context.newPage());
    page.on('pageerror', (e) => errors.push(e.message));
    // Nothing in the page's address reaches the settings.
    await page.goto(`${server.url}?analytics.host=https://elsewhere.example&analytics.api_key=x`);
    await waitFor(page, 'first frame', () => true);

    // The flags: fetched across origins with the key, applied.
    let seen = await waitFor(page, 'the remote flags', (l) => l.services.flags && l.services.flags.fetched);
    const flags = seen.services.flags;
    const want = {inter_end: 4, turn_on_ads: true, show_review: 9};
    for (const [key, value] of Object.entries(want))
      if (flags[key] !== value) fail(`flag ${key} is ${JSON.stringify(flags[key])}, not ${value}`);
    if (flags.lvl_start_ad.inter !== 5 || flags.lvl_start_ad.banner !== 2 || flags.lvl_start_ad.focus !== 1)
      fail(`flag lvl_start_ad is ${JSON.stringify(flags.lvl_start_ad)}`);
    const get = services.seen.flagGets[0];
    if (get.authorization !== `Api-Key ${API_KEY}`) fail(`the flags were fetched with "${get.authorization}"`);
    if (get.origin !== origin) fail(`the flags were fetched from origin "${get.origin}", not ${origin}`);
    if (!services.seen.preflights) fail('the keyed fetch had no CORS preflight');
    note(`the flags were fetched across origins with the key and applied (${JSON.stringify(flags)})`);

    // Play: the tutorial won by touch reads flags; each read flag is exposed once.
    let screen = await winTutorial(page);
    await shot(page, '01-tutorial-won');
    await tap(page, screen, screen.buttons.continue);
    seen = await waitFor(page, 'level 2', (l) => l.level === 2 && !l.reloading && l.boosterBar);
    await sleep(1500);
    seen = await look(page);
    const exposed = seen.services.flags.exposed;
    const sent = [...services.seen.exposures].sort();
    if (JSON.stringify([...exposed].sort()) !== JSON.stringify(sent))
      fail(`the flags read were ${JSON.stringify(exposed)}, the exposures sent ${JSON.stringify(sent)}`);
    note(`each flag read was exposed once (${JSON.stringify(sent)})`);

    // The events: every one the page accepted reaches the service.
    await drained(page, services, accepted, 'the events delivered');
    const before = services.seen.events.size;
    note(`${before} events delivered, each under its own insert id`);

    // Hidden: the app loses the player, and the events waiting then leave with the hide,
    // in a request that outlives the page. The service holds its answers, so the page's
    // own upload stays under way and its events wait in the outbox. (Headless Chromium
    // keeps a page visible behind another tab: the page is told as a phone's browser
    // tells it, by its visibilitychange event.)
    services.hold();
    const postsBefore = services.seen.posts;
    await page.reload();
    await waitFor(page, 'level 2 after the reload', (l) => l.level === 2 && !l.reloading && l.boosterBar);
    seen = await waitFor(page, 'events waiting', (l) => l.services.outbox.length > 0 && services.seen.posts > postsBefore);
    const waiting = seen.services.outbox;
    const postsAtHide = services.seen.posts;
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
      Object.defineProperty(document, 'hidden', {value: true, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    const sentOnHide = await page.evaluate(() => window.docksideSentOnHide);
    if (!(sentOnHide > 0)) fail(`the hide sent ${sentOnHide} events, with ${waiting.length} waiting`);
    seen = await look(page);
    if (seen.services.focus) fail('the hidden page still has the focus');
    const end = Date.now() + 10000;
    while (services.seen.posts === postsAtHide && Date.now() < end) await sleep(100);
    if (services.seen.posts === postsAtHide) fail('the batch sent on hiding never reached the service');
    if (!services.seen.events.has(waiting[0])) fail(`the oldest waiting event ${waiting[0]} did not go with the hide`);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {value: 'visible', configurable: true});
      Object.defineProperty(document, 'hidden', {value: false, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor(page, 'the focus back', (l) => l.services.focus, 10);
    services.release();
    note(`hidden: the focus lost and ${sentOnHide} waiting events sent as the page hid; shown: the focus back`);
    // The return brings the app-open ad, a card the game draws as on the desktop.
    screen = await waitFor(page, 'the app-open ad on the return', (l) => l.buttons.LearnMore && l.buttons.Close, 20);
    await sleep(500);
    await shot(page, '02-app-open-ad');
    await tap(page, screen, screen.buttons.Close);
    await waitFor(page, 'the ad closed', (l) => !l.buttons.Close && l.services.focus, 20);
    note('the return showed the app-open ad card, and it closed');

    // A reload: the events of both visits delivered, none twice in the service's count.
    await page.reload();
    await waitFor(page, 'level 2 after the reload', (l) => l.level === 2 && !l.reloading && l.boosterBar);
    await drained(page, services, accepted, 'the events of the reload delivered');
    const twice = [...services.seen.events.values()].filter((n) => n > 1).length;
    note(`after the reload ${services.seen.events.size} distinct events (${twice} taken more than once, under the same insert id), ` +
         `every one of the ${accepted.size} accepted`);

    // Offline: the popup opens; online again, it closes.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await setOffline(cdp, true);
    screen = await waitFor(page, 'the offline popup', (l) => l.buttons.NetworkCloseButton, 20);
    await sleep(500);
    await shot(page, '03-offline-popup');
    note('offline: the popup opened');
    await setOffline(cdp, false);
    await sleep(1500);
    screen = await look(page);
    await tap(page, screen, screen.buttons.NetworkCloseButton);
    await waitFor(page, 'the popup closed', (l) => !l.buttons.NetworkCloseButton, 20);
    note('online again: the popup closed');

    // No network at all: the page's server gone and the browser offline. A reload starts
    // the game from the service worker's cache, and the offline popup opens over it as on
    // a phone; with the connection back it closes (the page's server still gone) and a
    // boat sails on a tap.
    await server.close();
    await setOffline(cdp, true);
    await page.reload();
    screen = await waitFor(page, 'the game started offline, its popup up',
                           (l) => l.buttons.NetworkCloseButton, 60);
    await sleep(500);
    await shot(page, '04-started-offline');
    note('the page reloaded with no server and no network: the game started from the cache');
    await setOffline(cdp, false);
    await sleep(1500);
    screen = await look(page);
    await tap(page, screen, screen.buttons.NetworkCloseButton);
    screen = await waitFor(page, 'level 2 from the cache',
                           (l) => !l.buttons.NetworkCloseButton && l.level === 2 && !l.reloading &&
                                  l.boosterBar && l.boats.length, 60);
    // A boat with another ahead of it only lurches: the taps go along the row until one sails.
    await sleep(1500);  // the popup shrinks away
    screen = await look(page);
    const boats = screen.boats.length;
    let sailed = false;
    for (const boat of screen.boats) {
      await tap(page, screen, boat);
      try {
        await waitFor(page, 'a boat sailing', (l) => l.boats.length !== boats, 3);
        sailed = true;
        break;
      } catch (e) {
        // that one was blocked
      }
    }
    if (!sailed) {
      await shot(page, '05-no-boat-sailed');
      fail(`no boat of ${boats} sailed on a tap`);
    }
    await shot(page, '05-played-from-cache');
    note('with the page still served by nobody, level 2 played from the cache: a boat sailed');
    if (errors.length) fail(`the page threw: ${errors.join('; ')}`);
  } finally {
    await context.close().catch(() => {});
    await server.close().catch(() => {});
    await services.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`web services: passed; screenshots in ${args.shots}`);
}

main().catch((e) => {
  console.error(`web services: FAILED: ${e.message}`);
  process.exit(1);
});
