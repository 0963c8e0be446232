// The consent card in headless Chromium, for a player where consent is required (the
// settings.json beside the page sets the consent form's geography to the EEA), on a
// fresh browser profile:
// - the card comes up on the first launch, drawn in the canvas, and no ad is asked for
//   while it waits for the player;
// - a touch on "Do not consent" closes it, and the ad network is told no consent and
//   only then starts loading its ads;
// - once the page's storage has kept its writes, a reload shows no card: the stored
//   refusal goes to the ad network again.
// Screenshots in the shots folder.
//
// Usage: node consent_test.js --page DIR --shots DIR
// Exit status: 0 passed, 1 failed, 77 skipped (no page built: make web).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

const args = {page: path.join(__dirname, '../../build/web'),
              shots: path.join(os.tmpdir(), 'dockside-web-consent')};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

if (!fs.existsSync(path.join(args.page, 'dockside.js'))) {
  console.log(`web consent: no page in ${args.page} (make web builds it); skipped`);
  process.exit(77);
}
try {
  require('playwright-core');
} catch (e) {
  console.log('web consent: playwright-core is not installed in tests/web (make web installs it); skipped');
  process.exit(77);
}
const {launch} = require('./browser.js');
const {servePage} = require('./page_server.js');
const {sleep, fail, look, waitFor, tap} = require('./page_look.js');

function note(step) {
  console.log(`web consent: ${step}`);
}

// The canvas's colour at a point of the game's view, as the page shows it.
function colourAt(page, seen, point) {
  return page.evaluate(([x, y, w, h]) => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const g = copy.getContext('2d');
    g.drawImage(canvas, 0, 0);
    const px = Math.round((x * canvas.width) / w);
    const py = Math.round((y * canvas.height) / h);
    return Array.from(g.getImageData(px, py, 1, 1).data.slice(0, 3));
  }, [point[0], point[1], seen.view[0], seen.view[1]]);
}

// The card's face and its two choices, drawn where the game lays them out.
async function checkDrawn(page, seen) {
  const {Card, Consent, DoNotConsent} = seen.buttons;
  const expect = [
    ['the card', [Card[0], Card[1] - 20], [247, 247, 242]],
    ['"Consent"', [Consent[0] - 150, Consent[1]], [41, 115, 217]],
    ['"Do not consent"', [DoNotConsent[0] - 150, DoNotConsent[1]], [102, 107, 122]],
  ];
  for (const [what, point, want] of expect) {
    const got = await colourAt(page, seen, point);
    if (got.some((c, i) => Math.abs(c - want[i]) > 24))
      fail(`${what} is not drawn at ${point}: the canvas shows rgb(${got}), not about rgb(${want})`);
  }
}

async function main() {
  fs.rmSync(args.shots, {recursive: true, force: true});
  fs.mkdirSync(args.shots, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dockside-web-consent-'));
  const server = await servePage(args.page, {
    '/settings.json': () => JSON.stringify({'consent.debug_geography': 'eea'}),
  });
  const context = await launch(profile);
  const errors = [];
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(server.url);

    let seen = await waitFor(page, 'the consent card', (l) => l.buttons.DoNotConsent, 30);
    // Longer than the ad network takes to start and load: the ads wait for the answer.
    await sleep(1500);
    seen = await look(page);
    const ads = seen.services.ads;
    if (!seen.buttons.DoNotConsent || !ads.consentForm) fail('the consent card went away by itself');
    if (ads.initialized || ads.loads || ads.userConsent !== null)
      fail(`the ads did not wait for the player's answer: ${JSON.stringify(ads)}`);
    await checkDrawn(page, seen);
    await page.screenshot({path: path.join(args.shots, '01-card.png')});
    note('the card is up on the first launch, drawn, and no ad is asked for meanwhile');

    await tap(page, seen, seen.buttons.DoNotConsent);
    seen = await waitFor(page, 'the card closed and the ads set up',
                         (l) => !l.buttons.DoNotConsent && l.services.ads.initialized, 10);
    if (seen.services.ads.userConsent !== false)
      fail(`after "Do not consent" the ad network heard consent ${seen.services.ads.userConsent}`);
    if (seen.services.ads.consentForms !== 1)
      fail(`the card was shown ${seen.services.ads.consentForms} times`);
    await waitFor(page, 'ads loading after the answer', (l) => l.services.ads.loads > 0, 10);
    note('a touch on "Do not consent" closed the card; the ad network was told no consent, then loaded');

    // The choice is kept once the page's storage has kept the writes made so far.
    const written = seen.storage.written;
    await waitFor(page, 'the storage keeping the choice', (l) => l.storage.kept >= written, 10);
    await page.reload();
    seen = await waitFor(page, 'the ads set up after the reload', (l) => {
      if (l.buttons.DoNotConsent || l.services.ads.consentForm) fail('the card came up again after the reload');
      return l.services.ads.initialized;
    }, 30);
    if (seen.services.ads.userConsent !== false)
      fail(`after the reload the ad network heard consent ${seen.services.ads.userConsent}, not the stored refusal`);
    if (seen.services.ads.consentForms !== 0) fail('a consent form was shown after the reload');
    await page.screenshot({path: path.join(args.shots, '02-reloaded.png')});
    note('the reload showed no card, and the ad network heard the stored refusal');
    if (errors.length) fail(`the page threw: ${errors.join('; ')}`);
  } finally {
    await context.close().catch(() => {});
    await server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`web consent: passed; screenshots in ${args.shots}`);
}

main().catch((e) => {
  console.error(`web consent: FAILED: ${e.message}`);
  process.exit(1);
});
