// The page's figures: the gzip-compressed size of the .wasm and of the whole download,
// the time from page load to the first frame in headless Chromium (software WebGL2),
// and the main thread's CPU per game frame with the board at rest and busy.
//
// Usage: node bench_web.js [--page DIR] [--loads N] [--seconds S]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {launch} = require('./browser.js');
const {servePage} = require('./page_server.js');

const args = {page: path.join(__dirname, '../../build/web'), loads: '5', seconds: '5'};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';

function sizes() {
  const files = ['index.html', 'dockside.js', 'dockside.wasm', 'dockside.data'];
  const out = {};
  for (const f of files) {
    const body = fs.readFileSync(path.join(args.page, f));
    out[f] = {raw: body.length, gzip: zlib.gzipSync(body, {level: 9}).length};
  }
  return out;
}

async function withPage(url, work) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dockside-web-bench-'));
  const context = await launch(profile);
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(url);
    return await work(page);
  } finally {
    await context.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.docksideFirstFrameMs || window.docksideFailure, null,
                             {timeout: 60000, polling: 20});
  const failure = await page.evaluate(() => window.docksideFailure || null);
  if (failure) throw new Error(failure);
  return page.evaluate(() => window.docksideFirstFrameMs);
}

const probe = (page) => page.evaluate(() => JSON.parse(Module.ccall('dockside_probe', 'string', [], [])));

// Main-thread task time per game frame over `seconds`, while `during` runs (the
// browser may offer more display frames than the game's 60 a second; those it skips).
async function cpuPerFrame(page, seconds, during) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await page.evaluate(() => {
    window.benchFrames = 0;
    const count = () => {
      window.benchFrames++;
      requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  });
  const before = await task();
  const gameBefore = (await probe(page)).frame;
  const framesBefore = await page.evaluate(() => window.benchFrames);
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) await during();
  const cpu = (await task()) - before;
  const frames = (await probe(page)).frame - gameBefore;
  const display = (await page.evaluate(() => window.benchFrames)) - framesBefore;
  return {msPerFrame: (1000 * cpu) / Math.max(frames, 1), fps: frames / seconds,
          displayFps: display / seconds, share: cpu / seconds};
}

async function main() {
  const s = sizes();
  const total = Object.values(s).reduce((a, f) => ({raw: a.raw + f.raw, gzip: a.gzip + f.gzip}), {raw: 0, gzip: 0});
  console.log('web bench: download (gzip -9)');
  for (const [f, v] of Object.entries(s)) console.log(`  ${f.padEnd(14)} ${mb(v.raw).padStart(9)} raw, ${mb(v.gzip).padStart(9)} gzip`);
  console.log(`  ${'whole'.padEnd(14)} ${mb(total.raw).padStart(9)} raw, ${mb(total.gzip).padStart(9)} gzip (target 3 MB)`);

  const server = await servePage(args.page);
  try {
    const firsts = [];
    for (let i = 0; i < Number(args.loads); ++i) firsts.push(await withPage(server.url, waitForFirstFrame));
    console.log(`web bench: page load to first frame, fresh profile: median ${median(firsts).toFixed(0)} ms ` +
                `of ${firsts.map((t) => t.toFixed(0)).join(', ')} (target 1500 ms)`);

    const seconds = Number(args.seconds);
    await withPage(server.url + '?seed=1&level=level_002.json', async (page) => {
      await waitForFirstFrame(page);
      await page.waitForFunction(() => {
        const l = JSON.parse(Module.ccall('dockside_probe', 'string', [], []));
        return l && l.boosterBar && l.boats.length > 0;
      }, null, {timeout: 60000});
      await sleep(6000);  // passengers walk in and the board settles
      const rest = await cpuPerFrame(page, seconds, () => sleep(100));
      console.log(`web bench: at rest: ${rest.msPerFrame.toFixed(2)} ms of main-thread CPU per game frame ` +
                  `(${rest.fps.toFixed(0)} game frames/s of ${rest.displayFps.toFixed(0)} display frames/s, ` +
                  `${(100 * rest.share).toFixed(1)}% of a core)`);
      const box = await page.locator('#canvas').boundingBox();
      let turn = 0;
      const busy = await cpuPerFrame(page, seconds, async () => {
        const look = await probe(page);
        if (look.boats.length) {
          const [x, y] = look.boats[turn++ % look.boats.length];
          await page.touchscreen.tap(box.x + (x * box.width) / look.view[0], box.y + (y * box.height) / look.view[1]);
        }
        await sleep(400);
      });
      console.log(`web bench: busy (a boat tapped every 0.4 s): ${busy.msPerFrame.toFixed(2)} ms of main-thread ` +
                  `CPU per game frame (${busy.fps.toFixed(0)} game frames/s of ${busy.displayFps.toFixed(0)} ` +
                  `display frames/s, ${(100 * busy.share).toFixed(1)}% of a core)`);
    });
  } finally {
    await server.close();
  }
}

main().catch((e) => {
  console.error(`web bench: FAILED: ${e.message}`);
  process.exit(1);
});
