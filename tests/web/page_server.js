// A static server for build/web on a loopback port, for the browser test and the figures.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Resolves to {url, close(), bytesSent()} once listening. `extra` maps a path
// ('/settings.json') to a function giving its text at each request.
function servePage(folder, extra = {}) {
  const root = path.resolve(folder);
  let sent = 0;
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (extra[name]) {
      const body = Buffer.from(extra[name]());
      sent += body.length;
      response.writeHead(200, {'Content-Type': types[path.extname(name)] || 'text/plain',
                               'Cache-Control': 'no-cache'});
      response.end(body);
      return;
    }
    const file = path.join(root, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      sent += body.length;
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections();
        }),
        bytesSent: () => sent,
      });
    });
  });
}

module.exports = {servePage};
