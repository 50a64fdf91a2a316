// The game's files come in packs (scripts/web-pack.py writes rrPacks above
// this): the first pack holds what the first frame needs and is fetched
// right after the wasm, while the game opens its store, its window and its
// sound; its first scene starts once the pack is in (Module.rrStartPacksIn,
// asked by the game's first frames). The other packs follow
// one at a time in the order a player meets their scenes, and a scene whose
// packs are not in yet waits behind the loading bar (Module.rrSceneReady,
// asked by the game before every scene change).
(function () {
  'use strict';
  var packs = rrPacks.packs, order = rrPacks.order;
  var landed = {};     // pack -> its files are in the game's file system
  var arrived = {};    // pack -> its bytes, until the file system takes them
  var got = {};        // pack -> bytes so far
  var fsReady = false;
  var started = {};
  var waitingFor = null;  // the scene the game wants next, while its packs are on their way

  // The scene the game starts with: the first one, or the one the address asks for.
  var args = Module.arguments || [];
  var startScene = '0.ConsentScene';
  for (var i = 0; i + 1 < args.length; ++i) if (args[i] === '--scene') startScene = args[i + 1];
  var startPacks = rrPacks.scenes[startScene] || ['first'];

  function fail(what, e) {
    console.error('rescue-ride: cannot load ' + what + ': ' + e);
    rrLoading.problem();
  }

  function put(name) {
    var bytes = new Uint8Array(arrived[name]);
    delete arrived[name];
    packs[name].files.forEach(function (f) {
      var path = f[0], dir = path.slice(0, path.lastIndexOf('/'));
      FS.mkdirTree(dir);
      FS.writeFile(path, bytes.subarray(f[1], f[1] + f[2]), { canOwn: true });
    });
    landed[name] = true;
    window.rrTimes['pack-' + name] = performance.now();
    showWaiting();
  }

  // A pack's bytes, counted as they come (onBytes: how many so far; the
  // host may send them compressed, the counts are the pack's own).
  function download(url, onBytes) {
    return fetch(url).then(function (r) {
      if (!r.ok) throw new Error(url + ': ' + r.status);
      if (!r.body) return r.arrayBuffer();
      var reader = r.body.getReader(), parts = [], n = 0;
      function pump() {
        return reader.read().then(function (c) {
          if (c.done) return new Blob(parts).arrayBuffer();
          parts.push(c.value);
          n += c.value.length;
          onBytes(n);
          return pump();
        });
      }
      return pump();
    });
  }

  function fetchPack(name) {
    if (started[name]) return started[name];
    var p = packs[name];
    got[name] = 0;
    started[name] = download(p.file, function (n) { got[name] = n; progress(); }).then(function (buf) {
      if (buf.byteLength !== p.size) throw new Error(p.file + ': ' + buf.byteLength + ' bytes, not ' + p.size);
      arrived[name] = buf;
      got[name] = p.size;
      if (fsReady) put(name);
    });
    started[name].catch(function (e) { fail(p.file, e); });
    return started[name];
  }

  // The loading bar: the start (wasm and first packs), or the scene the game waits for.
  function progress() {
    if (!waitingFor && rrLoading.started) return;  // the rest comes in unseen
    var list = waitingFor ? rrPacks.scenes[waitingFor] : startPacks;
    var have = 0, all = 0;
    list.forEach(function (n) { have += got[n] || 0; all += packs[n].size; });
    if (!waitingFor) { have += rrLoading.wasmGot; all += rrPacks.wasm; }
    rrLoading.show(all ? have / all : 1);
  }
  function showWaiting() {
    if (!waitingFor) return;
    if (ready(waitingFor)) { waitingFor = null; rrLoading.hide(); } else progress();
  }
  function ready(scene) {
    var list = rrPacks.scenes[scene];
    return !list || list.every(function (n) { return landed[n]; });
  }

  Module['rrSceneReady'] = function (scene) {
    if (ready(scene)) return 1;
    if (waitingFor !== scene) {
      waitingFor = scene;
      // What it needs comes before the rest.
      rrPacks.scenes[scene].forEach(fetchPack);
      rrLoading.show(0);
      progress();
    }
    return 0;
  };
  Module['rrScenePacksIn'] = function (scene) { return ready(scene) ? 1 : 0; };
  Module['rrStartPacksIn'] = function () { return startPacks.every(function (n) { return landed[n]; }) ? 1 : 0; };
  Module['rrWasmProgress'] = progress;

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    fsReady = true;
    Object.keys(arrived).forEach(put);
  });

  // The start packs with the wasm (the game opens its store, window and
  // sound on the wasm alone, while the packs' last bytes come), then the
  // rest one at a time, then the offline copy (its worker finds every file
  // in the HTTP cache).
  Promise.all(startPacks.map(fetchPack)).then(function () {
    return Module['rrWasmArrived'];
  }).then(function () {
    var rest = order.filter(function (n) { return startPacks.indexOf(n) < 0; });
    return rest.reduce(function (p, n) { return p.then(function () { return fetchPack(n); }); }, Promise.resolve());
  }).then(function () {
    window.rrTimes.allPacks = performance.now();
    if (Module['rrAllPacks']) Module['rrAllPacks']();
  }, function () {});
})();
