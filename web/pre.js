// Runs inside the game's module before it starts: the folder with the
// settings store (/data) is kept in the browser's IndexedDB. It is read in
// before the game starts; after every committed store write the store's own
// files go back in one small transaction (settings.db and consent.json, a
// few kilobytes), not a walk over the whole folder. The analytics log stays
// in memory: it grows with every event and is not worth a write.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  var warned = false;
  function problem(why) {
    if (!Module['rrStoreProblem']) Module['rrStoreProblem'] = why;
    return why;
  }
  var idb = null;
  try { idb = window.indexedDB; } catch (e) { /* blocked by the browser's settings */ }
  if (!idb) {
    problem('this browser keeps no data here (no IndexedDB)');
    return;
  }
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    problem('this browser cannot keep data (' + e + ')');
    return;
  }
  addRunDependency('rr-store');
  function read(err) {
    if (err) problem('this browser does not keep data (' + (err.message || err) + ')');
    else scan().forEach(function (f) { sent[f.name] = f.sig; });  // what is there is kept already
    removeRunDependency('rr-store');
  }
  // The page read the store while the game was downloading (index.html);
  // where it could not, IDBFS reads it now.
  (window.rrStoreRead || Promise.resolve(null)).then(function (got) {
    if (got && got.db && !IDBFS.dbs['/data']) IDBFS.dbs['/data'] = got.db;
    if (!got || !got.entries) return FS.syncfs(true, read);
    try {
      // As IDBFS itself puts them back: folders before what is in them.
      got.entries.sort(function (a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
      got.entries.forEach(function (e) {
        var path = String(e[0]), entry = e[1];
        if (path.indexOf('/data/') !== 0 || !entry || !entry.timestamp) return;
        if (FS.isDir(entry.mode)) FS.mkdirTree(path, entry.mode);
        else if (FS.isFile(entry.mode)) {
          FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
          FS.writeFile(path, entry.contents, { canOwn: true });
        } else return;
        FS.chmod(path, entry.mode);
        FS.utime(path, entry.timestamp, entry.timestamp);
      });
    } catch (e) {
      return read(e);
    }
    read(null);
  });

  // Files of /data that are never written back: the log that grows, and
  // SQLite's side files (a store is copied only between its transactions,
  // so a journal kept beside it could only undo a newer write).
  function kept(name) {
    return name !== 'analytics.jsonl' && !/-(journal|wal|shm)$/.test(name);
  }
  var sent = {};   // name -> "mtime size" as last written back
  var cleaned = false;
  // The kept files as they are now.
  function scan() {
    var out = [], names;
    try { names = FS.readdir('/data'); } catch (e) { return out; }
    names.forEach(function (n) {
      if (n === '.' || n === '..' || !kept(n)) return;
      var p = '/data/' + n, st;
      try { st = FS.stat(p); } catch (e) { return; }
      if (FS.isFile(st.mode)) out.push({ name: n, path: p, stat: st, sig: st.mtime.getTime() + ' ' + st.size });
    });
    return out;
  }
  function fail(err) {
    if (warned) return;
    // Reported once; the game runs on with what it has in memory.
    warned = true;
    console.warn('rescue-ride: settings store: the browser refused to keep progress (' +
                 ((err && (err.message || err.name)) || err) + '); it lasts until the page closes');
  }
  // One readwrite transaction with every kept file that changed (IDBFS's
  // own format, so FS.syncfs reads it in at the next start), committed at
  // once rather than when the frame ends.
  var inflight = {};  // name -> "mtime size" of a write not yet complete
  function writeBack() {
    if (Module['rrStoreProblem']) return;
    var changed = [], gone = [], now = {};
    scan().forEach(function (f) {
      now[f.name] = true;
      if (sent[f.name] !== f.sig && inflight[f.name] !== f.sig) changed.push(f);
    });
    Object.keys(sent).forEach(function (n) { if (!now[n] && inflight[n] !== 'gone') gone.push(n); });
    if (!changed.length && !gone.length) return;
    changed.forEach(function (f) { inflight[f.name] = f.sig; });
    gone.forEach(function (n) { inflight[n] = 'gone'; });
    var started = performance.now();
    if (window.rrTimes) window.rrTimes.lastStoreSeen = started;
    function settle(ok) {
      changed.forEach(function (f) {
        if (ok) sent[f.name] = f.sig;
        if (inflight[f.name] === f.sig) delete inflight[f.name];
      });
      gone.forEach(function (n) {
        if (ok) delete sent[n];
        if (inflight[n] === 'gone') delete inflight[n];
      });
    }
    IDBFS.getDB('/data', function (err, db) {
      if (err) { settle(false); return fail(err); }
      var tx;
      try {
        tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite', { durability: 'strict' });
        var store = tx.objectStore(IDBFS.DB_STORE_NAME);
        changed.forEach(function (f) {
          store.put({ timestamp: f.stat.mtime, mode: f.stat.mode, contents: FS.readFile(f.path) }, f.path);
        });
        gone.forEach(function (n) { store.delete('/data/' + n); });
        if (!cleaned) {
          // What an older build kept: the log and any side file.
          ['analytics.jsonl', 'settings.db-journal', 'settings.db-wal', 'settings.db-shm'].forEach(function (n) {
            store.delete('/data/' + n);
          });
        }
        if (tx.commit) tx.commit();
      } catch (e) {
        settle(false);
        return fail(e);
      }
      tx.oncomplete = function () {
        cleaned = true;
        settle(true);
        var t = window.rrTimes;
        if (t) { t.storeWrites = (t.storeWrites || 0) + 1; t.lastStoreWrite = performance.now(); t.lastStoreWriteMs = t.lastStoreWrite - started; }
      };
      tx.onabort = function () { settle(false); fail(tx.error || 'aborted'); };
    });
  }
  // Called by the game after every committed store write.
  Module['rrPersist'] = writeBack;
  // The consent answer is a file of its own, written without a store commit:
  // it is looked for four times a second (a stat in memory).
  setInterval(writeBack, 250);
  window.addEventListener('pagehide', writeBack);
});
