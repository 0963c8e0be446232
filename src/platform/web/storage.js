// The game's data folder in the page: /data on IndexedDB (IDBFS), loaded before main
// runs. IndexedDB is asynchronous while the game's writes are not: every write to a
// file under /data (the store, the outbox, the events file) starts a sync to IndexedDB
// at once after the frame that made it, and the write counts as kept when that sync
// completes. Syncs never overlap: writes made during one are taken by the next, which
// starts as soon as it ends. No frame ever waits for one. The rule, and what a closed
// tab can lose, are in docs/web.md.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var root = '/data';
  var state = {written: 0, kept: 0, syncs: 0, failures: 0, syncing: false, queued: false};
  Module['docksideStorage'] = state;
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);

  function sync() {
    if (state.syncing) {
      state.queued = true;
      return;
    }
    state.syncing = true;
    state.queued = false;
    var target = state.written;
    FS.syncfs(false, function (error) {
      state.syncing = false;
      state.syncs++;
      if (error) {
        state.failures++;
        err('storage: the data folder could not be kept in IndexedDB (' + error + ')');
      } else {
        state.kept = Math.max(state.kept, target);
      }
      if (state.queued || (!error && state.kept < state.written)) sync();
    });
  }
  var pending = false;
  function changed() {
    state.written++;
    if (pending) return;
    pending = true;
    // After the write's frame returns: the files are then between transactions.
    Promise.resolve().then(function () {
      pending = false;
      sync();
    });
  }
  function inData(path) {
    return typeof path === 'string' && (path === root || path.indexOf(root + '/') === 0);
  }
  function wrap(name, touches) {
    var inner = FS[name];
    FS[name] = function () {
      var result = inner.apply(this, arguments);
      if (touches.apply(null, arguments)) changed();
      return result;
    };
  }
  wrap('write', function (stream) { return stream && inData(stream.path); });
  wrap('unlink', function (path) { return inData(path); });
  wrap('rename', function (from, to) { return inData(from) || inData(to); });
  wrap('truncate', function (path) { return inData(path); });
  wrap('ftruncate', function (fd) {
    var stream = FS.getStream(fd);
    return stream && inData(stream.path);
  });
  // A page being hidden may be the last chance to keep what was written.
  if (typeof document !== 'undefined')
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && state.kept < state.written) sync();
    });

  // What IndexedDB holds goes into /data before main opens the store.
  addRunDependency('dockside-data');
  FS.syncfs(true, function (error) {
    if (error) err('storage: the saved data could not be read from IndexedDB (' + error + ')');
    removeRunDependency('dockside-data');
  });
});
