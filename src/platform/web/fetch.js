// The bridge from the game's HTTP transfers (fetch_transfer.cpp) to the browser's fetch.
// A call runs on its own; the game looks at it once a frame and takes its answer when it
// is done. The rules (which addresses, the answer's cap, the time-out) are the game's:
// this side only stops reading past the cap and gives up at the time-out it is told.
mergeInto(LibraryManager.library, {
  // A URL as the browser reads it: "scheme\nhost\nport\npath", or "\n\n\n\nwhy" for
  // text that is no URL; in a buffer the caller frees.
  dockside_read_url__deps: ['malloc'],
  dockside_read_url: function (text) {
    var out;
    try {
      var url = new URL(UTF8ToString(text));
      out = [url.protocol.replace(/:$/, ''), url.hostname, url.port, url.pathname].join('\n');
    } catch (e) {
      out = '\n\n\n\n' + ((e && e.message) || 'not a URL');
    }
    var size = lengthBytesUTF8(out) + 1;
    var into = _malloc(size);
    stringToUTF8(out, into, size);
    return into;
  },

  $docksideFetches: {next: 1, calls: {}},

  dockside_fetch_start__deps: ['$docksideFetches'],
  dockside_fetch_start: function (method, url, headers, body, bodyLength, timeoutMs, maxBytes,
                                  lasting) {
    var id = docksideFetches.next++;
    var call = {done: false, status: 0, body: null, error: '', tooLarge: false, timedOut: false,
                controller: new AbortController()};
    docksideFetches.calls[id] = call;
    var address = UTF8ToString(url);
    var init = {method: UTF8ToString(method), headers: {}, cache: 'no-store', credentials: 'omit',
                signal: call.controller.signal,
                // Plain http is allowed for a loopback address only: a redirect from it
                // could take the request anywhere, so none is followed.
                redirect: address.indexOf('http:') === 0 ? 'manual' : 'follow'};
    var lines = UTF8ToString(headers).split('\n');
    for (var i = 0; i + 1 < lines.length; i += 2) init.headers[lines[i]] = lines[i + 1];
    if (bodyLength >= 0) init.body = HEAPU8.slice(body, body + bodyLength);
    // A request that outlives the page (its body at most 64 KiB).
    if (lasting) init.keepalive = true;
    var timer = setTimeout(function () {
      call.timedOut = true;
      call.controller.abort();
    }, timeoutMs);
    function finish(error) {
      if (call.done) return;
      clearTimeout(timer);
      if (error) call.error = error;
      call.done = true;
    }
    fetch(address, init).then(function (response) {
      if (response.type === 'opaqueredirect') return finish('a redirect from a plain http address is not followed');
      if (response.redirected && new URL(response.url).protocol !== 'https:')
        return finish('redirected to an address that is not https');
      call.status = response.status;
      if (!response.body) {
        call.body = new Uint8Array(0);
        return finish();
      }
      var reader = response.body.getReader();
      var chunks = [], total = 0;
      function next() {
        return reader.read().then(function (part) {
          if (part.done) {
            var whole = new Uint8Array(total), at = 0;
            chunks.forEach(function (chunk) { whole.set(chunk, at); at += chunk.length; });
            call.body = whole;
            return finish();
          }
          total += part.value.length;
          if (total > maxBytes) {
            call.tooLarge = true;
            call.controller.abort();
            return finish();
          }
          chunks.push(part.value);
          return next();
        });
      }
      return next();
    }).catch(function (e) {
      // The browser tells a page nothing more of a network or CORS failure.
      finish(call.timedOut ? '' : ((e && e.message) || String(e) || 'the request failed'));
    });
    return id;
  },

  // 0 while running; else 1 + 2 (too large) + 4 (timed out) + 8 (an error).
  dockside_fetch_state__deps: ['$docksideFetches'],
  dockside_fetch_state: function (id) {
    var call = docksideFetches.calls[id];
    if (!call || !call.done) return 0;
    return 1 | (call.tooLarge ? 2 : 0) | (call.timedOut ? 4 : 0) | (call.error ? 8 : 0);
  },

  dockside_fetch_status__deps: ['$docksideFetches'],
  dockside_fetch_status: function (id) {
    var call = docksideFetches.calls[id];
    return call ? call.status : 0;
  },

  dockside_fetch_body_length__deps: ['$docksideFetches'],
  dockside_fetch_body_length: function (id) {
    var call = docksideFetches.calls[id];
    return call && call.body ? call.body.length : 0;
  },

  dockside_fetch_body_copy__deps: ['$docksideFetches'],
  dockside_fetch_body_copy: function (id, into) {
    var call = docksideFetches.calls[id];
    if (call && call.body) HEAPU8.set(call.body, into);
  },

  dockside_fetch_error_length__deps: ['$docksideFetches'],
  dockside_fetch_error_length: function (id) {
    var call = docksideFetches.calls[id];
    return call ? lengthBytesUTF8(call.error) : 0;
  },

  dockside_fetch_error_copy__deps: ['$docksideFetches'],
  dockside_fetch_error_copy: function (id, into, size) {
    var call = docksideFetches.calls[id];
    stringToUTF8(call ? call.error : '', into, size);
  },

  // Forgets the call; one still running is cancelled unless it is to outlive the page.
  dockside_fetch_drop__deps: ['$docksideFetches'],
  dockside_fetch_drop: function (id, cancel) {
    var call = docksideFetches.calls[id];
    if (call && !call.done && cancel) call.controller.abort();
    delete docksideFetches.calls[id];
  }
});
