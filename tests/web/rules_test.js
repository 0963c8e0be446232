// The rules every request of the game keeps, held in the page as on the desktop (one
// page load a case, each with its settings.json): the flags' fetch refused before it
// goes to a plain http address that is not loopback or to another scheme, failed past
// its time-out, past the 1 MiB cap on its answer, and where the service does not allow
// the page's origin (CORS); each a failed request in the desktop's words. And
// "http.ca_file" is said to have no effect.
//
// Usage: node rules_test.js --page DIR
// Exit status: 0 passed, 1 failed, 77 skipped (no page built: make web).
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const args = {page: path.join(__dirname, '../../build/web')};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

if (!fs.existsSync(path.join(args.page, 'dockside.js'))) {
  console.log(`web rules: no page in ${args.page} (make web builds it); skipped`);
  process.exit(77);
}
try {
  require('playwright-core');
} catch (e) {
  console.log('web rules: playwright-core is not installed in tests/web (make web installs it); skipped');
  process.exit(77);
}
const {launch} = require('./browser.js');
const {servePage} = require('./page_server.js');
const {sleep, fail, waitFor} = require('./page_look.js');

// A flags service that misbehaves as it is told.
function serveFlags() {
  let mode = 'huge';
  const server = http.createServer((request, response) => {
    const cors = {'Access-Control-Allow-Origin': request.headers.origin || '*',
                  'Access-Control-Allow-Headers': 'Authorization, Content-Type, Accept'};
    if (mode === 'silent') return;  // never answers
    if (mode === 'nocors') {
      response.writeHead(200, {'Content-Type': 'application/json'}).end('{}');
      return;
    }
    if (request.method === 'OPTIONS') {
      response.writeHead(204, cors).end();
      return;
    }
    // More than the flags' 1 MiB cap.
    response.writeHead(200, {...cors, 'Content-Type': 'application/json'});
    response.end(JSON.stringify({pad: 'x'.repeat(1100000)}));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    base: `http://127.0.0.1:${server.address().port}`,
    setMode: (m) => { mode = m; },
    close: () => new Promise((done) => { server.close(done); server.closeAllConnections(); }),
  })));
}

async function main() {
  const flags = await serveFlags();
  let settings = {};
  const server = await servePage(args.page, {'/settings.json': () => JSON.stringify(settings)});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dockside-web-rules-'));
  const context = await launch(profile);
  const logs = [];
  const cases = [
    {name: 'plain http to a host that is not loopback', host: 'http://10.255.255.1:9',
     address: 'http://10.255.255.1:9/v1/vardata',
     error: 'GET http://10.255.255.1:9/v1/vardata: plain http is only for a loopback address; use https'},
    {name: 'a scheme that is not https', host: 'ftp://127.0.0.1:9',
     error: 'GET ftp://127.0.0.1:9/v1/vardata: the scheme "ftp" is not https'},
    {name: 'an answer over the 1 MiB cap', mode: 'huge', host: flags.base,
     error: `GET ${flags.base}/v1/vardata: the answer is larger than 1048576 bytes`},
    {name: 'no answer within the time-out', mode: 'silent', host: flags.base, timeout: '1',
     error: `GET ${flags.base}/v1/vardata: no answer within 1 s`},
    {name: 'a service that does not allow the page\'s origin', mode: 'nocors', host: flags.base,
     error: `GET ${flags.base}/v1/vardata: Failed to fetch`},
  ];
  try {
    const page = context.pages()[0] || (await context.newPage());
    page.on('console', (message) => logs.push(message.text()));
    for (const c of cases) {
      if (c.mode) flags.setMode(c.mode);
      settings = {'experiment.host': c.host, 'analytics.api_key': 'rules-key',
                  'http.timeout_seconds': c.timeout || '5', 'http.ca_file': '/no/such/authorities.pem'};
      logs.length = 0;
      await page.goto(server.url);
      const seen = await waitFor(page, `the flags' request (${c.name})`,
                                 (l) => l.services.requests.some((r) => r.address.endsWith('/v1/vardata') ||
                                                                        r.error.includes('/v1/vardata')), 30);
      const request = seen.services.requests.find((r) => r.error.includes('/v1/vardata') || r.address.endsWith('/v1/vardata'));
      if (request.error !== c.error) fail(`${c.name}: the request failed with "${request.error}", not "${c.error}"`);
      if (c.address && request.address !== c.address) fail(`${c.name}: the request's address is ${request.address}`);
      // The routine that made the request logs it on a later frame.
      const logEnd = Date.now() + 5000;
      while (!logs.some((l) => l.includes(`Error fetching remote config: ${c.error}`))) {
        if (Date.now() > logEnd) fail(`${c.name}: no log line of the failure`);
        await sleep(50);
      }
      if (!logs.some((l) => l.includes('http.ca_file has no effect here')))
        fail(`${c.name}: http.ca_file was not said to have no effect`);
      if (seen.services.flags.fetched) fail(`${c.name}: the flags count as fetched`);
      console.log(`web rules: ${c.name}: "${request.error}"`);
    }
  } finally {
    await context.close().catch(() => {});
    await server.close();
    await flags.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log('web rules: passed');
}

main().catch((e) => {
  console.error(`web rules: FAILED: ${e.message}`);
  process.exit(1);
});
