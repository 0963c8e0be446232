// The game's services for the browser tests, on a loopback port (plain http to a
// loopback address is what the game's rules allow): the remote flags (GET
// /v1/vardata) and the product-analytics uploads (POST /2/httpapi), answered across
// origins as a real service must for the page (CORS, docs/web.md). It keeps every event
// it takes, counted by insert id.
'use strict';
const http = require('http');

// Resolves to the server once listening: {base, close(), ...what it saw}.
// While `hold()` is on, uploads are taken (their events counted) but not answered until
// `release()`: a page's upload stays under way.
function serveServices({apiKey, flags}) {
  let holding = false;
  let held = [];
  const seen = {
    flagGets: [],          // {authorization, deviceId, origin}
    posts: 0,              // upload POSTs taken
    preflights: 0,
    events: new Map(),     // insert id -> times taken
    byType: new Map(),     // event type -> insert ids
    exposures: [],         // the flag key of each exposure event
  };
  const server = http.createServer((request, response) => {
    const origin = request.headers.origin || '';
    const cors = {
      'Access-Control-Allow-Origin': origin || '*',
      'Access-Control-Allow-Methods': 'GET, POST',
      'Access-Control-Allow-Headers': 'Authorization, Content-Type, Accept',
      'Access-Control-Max-Age': '600',
      'Vary': 'Origin',
    };
    const url = new URL(request.url, 'http://x');
    if (request.method === 'OPTIONS') {
      seen.preflights++;
      response.writeHead(204, cors).end();
      return;
    }
    if (request.method === 'GET' && url.pathname === '/v1/vardata') {
      seen.flagGets.push({authorization: request.headers.authorization || '',
                          deviceId: url.searchParams.get('device_id'), origin});
      if (request.headers.authorization !== `Api-Key ${apiKey}`) {
        response.writeHead(401, cors).end();
        return;
      }
      response.writeHead(200, {...cors, 'Content-Type': 'application/json'});
      response.end(JSON.stringify(flags));
      return;
    }
    if (request.method === 'POST' && url.pathname === '/2/httpapi') {
      const chunks = [];
      request.on('data', (chunk) => chunks.push(chunk));
      request.on('end', () => {
        let body;
        try {
          body = JSON.parse(Buffer.concat(chunks).toString('utf8'));
        } catch (e) {
          response.writeHead(400, cors).end('{"error":"not JSON"}');
          return;
        }
        if (body.api_key !== apiKey || !Array.isArray(body.events)) {
          response.writeHead(400, cors).end('{"error":"bad key or events"}');
          return;
        }
        seen.posts++;
        for (const event of body.events) {
          const id = event.insert_id;
          seen.events.set(id, (seen.events.get(id) || 0) + 1);
          if (!seen.byType.has(event.event_type)) seen.byType.set(event.event_type, []);
          seen.byType.get(event.event_type).push(id);
          if (event.event_type === '$exposure')
            seen.exposures.push((event.event_properties || {}).flag_key);
        }
        const answer = () => {
          response.writeHead(200, {...cors, 'Content-Type': 'application/json'});
          response.end('{"code":200}');
        };
        if (holding) held.push(answer);
        else answer();
      });
      return;
    }
    response.writeHead(404, cors).end();
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        base: `http://127.0.0.1:${server.address().port}`,
        seen,
        hold: () => { holding = true; },
        release: () => {
          holding = false;
          const answers = held;
          held = [];
          answers.forEach((answer) => answer());
        },
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections();
        }),
      });
    });
  });
}

module.exports = {serveServices};
