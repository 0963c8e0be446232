// Chromium killed mid-upload, round after round, on one browser profile: no event the
// page accepted (kept in its outbox in IndexedDB) is ever missing at the service, which
// counts distinct insert ids. Odd rounds hold the service's answers, so the kill always
// comes while an upload is under way (the server has the events, the page never hears
// so); even rounds kill at a random moment of the start. A last launch delivers what is
// left, and the outbox ends empty.
//
// Usage: node kill_test.js --page DIR --rounds N
// Exit status: 0 passed, 1 failed, 77 skipped (no page built: make web).
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const args = {page: path.join(__dirname, '../../build/web'), rounds: '20'};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

if (!fs.existsSync(path.join(args.page, 'dockside.js'))) {
  console.log(`web kill: no page in ${args.page} (make web builds it); skipped`);
  process.exit(77);
}
try {
  require('playwright-core');
} catch (e) {
  console.log('web kill: playwright-core is not installed in tests/web (make web installs it); skipped');
  process.exit(77);
}
const {launch} = require('./browser.js');
const {servePage} = require('./page_server.js');
const {serveServices} = require('./service_server.js');
const {sleep, fail, look, waitFor} = require('./page_look.js');

const API_KEY = 'kill-key';

// The browsers this process started: its children, each in a process group of its own.
function killBrowsers() {
  let pids = [];
  try {
    pids = execFileSync('ps', ['-o', 'pid=', '--ppid', String(process.pid)]).toString()
               .split('\n').map((s) => Number(s.trim())).filter((n) => n > 0);
  } catch (e) {
    // no children
  }
  for (const pid of pids) {
    try {
      process.kill(-pid, 'SIGKILL');
    } catch (e) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch (e2) {
        // gone already
      }
    }
  }
  return pids.length;
}

function noteAccepted(accepted, seen) {
  if (seen && seen.storage.kept >= seen.storage.written && !seen.storage.syncing)
    for (const id of seen.services.outbox) accepted.add(id);
}

async function main() {
  const rounds = Number(args.rounds);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dockside-web-kill-'));
  const services = await serveServices({apiKey: API_KEY, flags: {}});
  const settings = {'analytics.host': services.base, 'analytics.api_key': API_KEY,
                    'analytics.flush_seconds': '0.2', 'http.timeout_seconds': '5'};
  const server = await servePage(args.page, {'/settings.json': () => JSON.stringify(settings)});
  const accepted = new Set();
  let heldKills = 0;
  try {
    for (let round = 1; round <= rounds; ++round) {
      const holding = round % 2 === 1;
      if (holding) services.hold();
      const postsBefore = services.seen.posts;
      const context = await launch(profile);
      const page = context.pages()[0] || (await context.newPage());
      await page.goto(server.url);
      await waitFor(page, 'first frame', () => true);
      const end = Date.now() + (holding ? 15000 : 300 + Math.random() * 1500);
      let keptAt = 0;  // when the upload was under way and the outbox seen kept
      for (;;) {
        const seen = await look(page);
        noteAccepted(accepted, seen);
        if (holding && services.seen.posts > postsBefore && !keptAt &&
            seen && seen.services.outbox.length && seen.services.outbox.every((id) => accepted.has(id)))
          keptAt = Date.now();
        if (keptAt && Date.now() > keptAt + Math.random() * 500) break;
        if (Date.now() > end) break;
        await sleep(50);
      }
      if (holding && services.seen.posts > postsBefore) heldKills++;
      if (!killBrowsers()) fail(`round ${round}: no browser to kill`);
      await context.close().catch(() => {});
      services.release();
      console.log(`web kill: round ${round} killed ${holding ? 'with an upload under way' : 'at a random moment'}; ` +
                  `${accepted.size} events accepted so far, ${services.seen.events.size} at the service`);
    }
    if (rounds > 0 && heldKills === 0) fail('no round was killed with an upload under way');

    // The last launch: what is left goes, and the outbox ends empty.
    const context = await launch(profile);
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(server.url);
    await waitFor(page, 'the outbox delivered', (l) => {
      noteAccepted(accepted, l);
      return l.services.outbox.length === 0 && l.storage.kept >= l.storage.written;
    }, 60);
    await context.close();
    const missing = [...accepted].filter((id) => !services.seen.events.has(id));
    const twice = [...services.seen.events.values()].filter((n) => n > 1).length;
    console.log(`web kill: ${rounds} rounds (${heldKills} mid-upload): ${accepted.size} events accepted, ` +
                `${services.seen.events.size} distinct insert ids at the service (${twice} sent again), ${missing.length} missing`);
    if (missing.length) fail(`accepted events missing at the service: ${missing.join(', ')}`);
    if (!accepted.size) fail('no event was accepted: nothing was tested');
  } finally {
    killBrowsers();
    await server.close();
    await services.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log('web kill: passed');
}

main().catch((e) => {
  console.error(`web kill: FAILED: ${e.message}`);
  process.exit(1);
});
