// The page's figures: the gzip-compressed size of the .wasm and of the whole download,
// the time from page load to the first frame in headless Chromium (software WebGL2),
// and the CPU the browser spends on the page at rest and busy, by the browser's own
// process accounting (the DevTools protocol's SystemInfo.getProcessInfo: CPU time of
// the browser, each renderer, the GPU process and the utility processes), as a share
// of one core.
//
// Usage: node bench_web.js [--page DIR] [--compare DIR] [--rounds N] [--loads N]
//                          [--seconds S] [--settle S] [--levels a.json,b.json]
// --compare: a second build of the page (from before a change), measured in each
// round beside the first, alternating; a bare page that only clears a WebGL2 canvas
// of the same size on each display frame (the floor) is measured in each round too.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {chromium} = require('playwright-core');
const {launch, chromiumPath, flags} = require('./browser.js');
const {servePage} = require('./page_server.js');
const os = require('os');

const args = {page: path.join(__dirname, '../../build/web'), loads: '5', seconds: '10', settle: '8',
              rounds: '3', levels: 'level_002.json,level_005.json', compare: ''};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mb = (bytes) => (bytes / 1e6).toFixed(2) + ' MB';
const pct = (x) => (100 * x).toFixed(1) + ' %';

function sizes(dir) {
  const files = ['index.html', 'dockside.js', 'dockside.wasm', 'dockside.data'];
  const out = {};
  for (const f of files) {
    const body = fs.readFileSync(path.join(dir, f));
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
// Frames drawn and game frames so far; a build without the drawn counter gives -1.
const counts = (page) => page.evaluate(() => ({
  frame: JSON.parse(Module.ccall('dockside_probe', 'string', [], [])).frame,
  drawn: Module._dockside_frames_drawn ? Module._dockside_frames_drawn() : -1,
}));

// The page's kind of process, as the browser names it: browser, renderer, GPU, utility.
const kind = (p) => (p.type === 'renderer' || p.type === 'browser' || p.type === 'GPU' ? p.type : 'utility');
const kinds = ['browser', 'renderer', 'GPU', 'utility'];

// CPU of every process of the browser over `seconds` while `during` runs, as shares of
// one core by kind, with the page's figures: game and drawn frames a second, and the
// main thread's task time per game frame.
async function cpuOver(browser, page, seconds, during) {
  const system = await browser.newBrowserCDPSession();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const processes = async () => (await system.send('SystemInfo.getProcessInfo')).processInfo;
  const before = await processes();
  const taskBefore = await task();
  const countBefore = await counts(page);
  const start = Date.now();
  const end = start + seconds * 1000;
  while (Date.now() < end) await during();
  const after = await processes();
  const wall = (Date.now() - start) / 1000;
  const taskTime = (await task()) - taskBefore;
  const countAfter = await counts(page);
  const share = Object.fromEntries(kinds.map((k) => [k, 0]));
  for (const p of after) {
    const was = before.find((q) => q.id === p.id);
    share[kind(p)] += (p.cpuTime - (was ? was.cpuTime : 0)) / wall;
  }
  const frames = countAfter.frame - countBefore.frame;
  return {share, total: kinds.reduce((a, k) => a + share[k], 0), fps: frames / wall,
          drawnFps: countBefore.drawn < 0 ? NaN : (countAfter.drawn - countBefore.drawn) / wall,
          mainMsPerFrame: (1000 * taskTime) / Math.max(frames, 1)};
}

async function withBrowser(work) {
  const browser = await chromium.launch({executablePath: chromiumPath(), headless: true, args: flags});
  try {
    const context = await browser.newContext({viewport: {width: 540, height: 960}, deviceScaleFactor: 1,
                                              hasTouch: true, isMobile: false});
    return await work(browser, await context.newPage());
  } finally {
    await browser.close();
  }
}

// A level at rest: once the board is up and its passengers have walked in (`settle`
// seconds), nothing tapped. `paused`: with the pause panel open, so nothing on the board
// moves (the game's time stands still, its loop runs on).
function atRest(url, level, paused = false) {
  return withBrowser(async (browser, page) => {
    await page.goto(`${url}?seed=1&level=${level}`);
    await waitForFirstFrame(page);
    await page.waitForFunction(() => {
      const l = JSON.parse(Module.ccall('dockside_probe', 'string', [], []));
      return l && l.boosterBar && l.boats.length > 0;
    }, null, {timeout: 60000});
    await sleep(Number(args.settle) * 1000);
    if (paused) {
      const look = await probe(page);
      const box = await page.locator('#canvas').boundingBox();
      const [x, y] = look.buttons.pause;
      await page.touchscreen.tap(box.x + (x * box.width) / look.view[0], box.y + (y * box.height) / look.view[1]);
      await sleep(2000);  // the panel opens
    }
    return cpuOver(browser, page, Number(args.seconds), () => sleep(250));
  });
}

function busy(url) {
  return withBrowser(async (browser, page) => {
    await page.goto(`${url}?seed=1&level=level_002.json`);
    await waitForFirstFrame(page);
    await page.waitForFunction(() => {
      const l = JSON.parse(Module.ccall('dockside_probe', 'string', [], []));
      return l && l.boosterBar && l.boats.length > 0;
    }, null, {timeout: 60000});
    const box = await page.locator('#canvas').boundingBox();
    let turn = 0;
    return cpuOver(browser, page, Number(args.seconds), async () => {
      const look = await probe(page);
      if (look.boats.length) {
        const [x, y] = look.boats[turn++ % look.boats.length];
        await page.touchscreen.tap(box.x + (x * box.width) / look.view[0], box.y + (y * box.height) / look.view[1]);
      }
      await sleep(400);
    });
  });
}

// The floor: a WebGL2 canvas of the page's size drawn whole (one triangle over it, its
// colour changing) on every display frame, and the same loop drawing nothing.
const floorPage = `<!doctype html><html><body style="margin:0">
<canvas id="c" width="540" height="960"></canvas><script>
var draw = location.search.indexOf('draw=1') >= 0, n = 0;
var gl, program, t;
function shader(type, text) { var s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s; }
function start() {
gl = document.getElementById('c').getContext('webgl2', {alpha: false, antialias: false});
program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER, '#version 300 es\\nvoid main() { ' +
  'gl_Position = vec4(vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0), 0.0, 1.0); }'));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER, '#version 300 es\\nprecision mediump float; ' +
  'uniform float t; out vec4 colour; void main() { colour = vec4(t, 0.5, 0.5, 1.0); }'));
gl.linkProgram(program);
t = gl.getUniformLocation(program, 't');
requestAnimationFrame(frame);
}
function frame() {
  if (draw) {
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.useProgram(program);
    gl.uniform1f(t, (++n % 60) / 60);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
  }
  requestAnimationFrame(frame);
}
setTimeout(start, 500);
</script></body></html>`;

function floor(url, draw) {
  return withBrowser(async (browser, page) => {
    await page.goto(`${url}floor.html?draw=${draw ? 1 : 0}`);
    await sleep(2000);
    const system = await browser.newBrowserCDPSession();
    const processes = async () => (await system.send('SystemInfo.getProcessInfo')).processInfo;
    const before = await processes();
    const start = Date.now();
    await sleep(Number(args.seconds) * 1000);
    const after = await processes();
    const wall = (Date.now() - start) / 1000;
    const share = Object.fromEntries(kinds.map((k) => [k, 0]));
    for (const p of after) {
      const was = before.find((q) => q.id === p.id);
      share[kind(p)] += (p.cpuTime - (was ? was.cpuTime : 0)) / wall;
    }
    return {share, total: kinds.reduce((a, k) => a + share[k], 0)};
  });
}

function line(name, runs) {
  const m = (f) => median(runs.map(f));
  const low = (f) => Math.min(...runs.map(f));
  const parts = kinds.map((k) => `${k} ${pct(m((r) => r.share[k]))}`).join(', ');
  let text = `${name}: ${pct(m((r) => r.total))} of a core (lowest ${pct(low((r) => r.total))}): ${parts}`;
  if (runs[0].fps !== undefined) {
    text += `; ${m((r) => r.fps).toFixed(0)} game frames/s, ${m((r) => r.drawnFps).toFixed(1)} drawn/s, ` +
            `main thread ${m((r) => r.mainMsPerFrame).toFixed(2)} ms per game frame`;
  }
  return text;
}

async function main() {
  const builds = [['page', args.page]];
  if (args.compare) builds.push(['before', args.compare]);
  for (const [name, dir] of builds) {
    const s = sizes(dir);
    const total = Object.values(s).reduce((a, f) => ({raw: a.raw + f.raw, gzip: a.gzip + f.gzip}), {raw: 0, gzip: 0});
    console.log(`web bench (${name}: ${dir}): download (gzip -9)`);
    for (const [f, v] of Object.entries(s)) console.log(`  ${f.padEnd(14)} ${mb(v.raw).padStart(9)} raw, ${mb(v.gzip).padStart(9)} gzip`);
    console.log(`  ${'whole'.padEnd(14)} ${mb(total.raw).padStart(9)} raw, ${mb(total.gzip).padStart(9)} gzip ` +
                `(target 3 MB: ${total.gzip <= 3e6 ? 'held' : 'MISSED'})`);
  }

  const servers = [];
  for (const [name, dir] of builds) servers.push([name, await servePage(dir, {'/floor.html': () => floorPage})]);
  try {
    for (const [name, server] of servers) {
      const firsts = [];
      for (let i = 0; i < Number(args.loads); ++i) firsts.push(await withPage(server.url, waitForFirstFrame));
      console.log(`web bench (${name}): page load to first frame, fresh profile: median ${median(firsts).toFixed(0)} ms ` +
                  `of ${firsts.map((t) => t.toFixed(0)).join(', ')} (target 1500 ms: ` +
                  `${median(firsts) <= 1500 ? 'held' : 'MISSED'})`);
    }
    const levels = args.levels.split(',');
    const runs = {};
    const add = (key, r) => (runs[key] = runs[key] || []).push(r);
    for (let round = 0; round < Number(args.rounds); ++round) {
      for (const [name, server] of servers) {
        for (const level of levels) add(`${name} ${level} at rest`, await atRest(server.url, level));
        add(`${name} ${levels[0]} at rest, the pause panel open (nothing moves)`,
            await atRest(server.url, levels[0], true));
        add(`${name} level_002.json busy (a boat tapped every 0.4 s)`, await busy(server.url));
      }
      add('floor: a display-frame loop that draws nothing', await floor(servers[0][1].url, false));
      add('floor: a canvas drawn whole on every display frame', await floor(servers[0][1].url, true));
      console.log(`web bench: round ${round + 1} of ${args.rounds} done`);
    }
    console.log(`web bench: CPU of all of Chromium's processes over ${args.seconds} s (the browser's accounting, ` +
                `SystemInfo.getProcessInfo), medians of ${args.rounds} rounds; at rest after ${args.settle} s ` +
                `settling (target under 5 % of a core)`);
    for (const [key, list] of Object.entries(runs)) console.log('  ' + line(key, list));
  } finally {
    for (const [, server] of servers) await server.close();
  }
}

main().catch((e) => {
  console.error(`web bench: FAILED: ${e.message}`);
  process.exit(1);
});
