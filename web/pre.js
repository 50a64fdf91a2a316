// Runs inside the game's module before it starts: the folder with the
// settings store (/data) is kept in the browser's IndexedDB. It is read in
// before the game starts and written back after every committed store write
// (and every few seconds for the consent and analytics files).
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
  FS.syncfs(true, function (err) {
    if (err) problem('this browser does not keep data (' + (err.message || err) + ')');
    removeRunDependency('rr-store');
  });
  var syncing = false, again = false;
  Module['rrPersist'] = function () {
    if (Module['rrStoreProblem']) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err && !warned) {
        // Reported once; the game runs on with what it has in memory.
        warned = true;
        console.warn('rescue-ride: settings store: the browser refused to keep progress (' +
                     (err.message || err) + '); it lasts until the page closes');
      }
      if (again) { again = false; Module['rrPersist'](); }
    });
  };
  setInterval(Module['rrPersist'], 5000);
});
