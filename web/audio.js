// The game's sound in the browser. SDL's own audio output plays through a
// ScriptProcessorNode, which browsers have deprecated; here the game's own
// mix (engine/mix.h: the voices summed, the loops ducked under speech, the
// soft limiter), built as a small wasm of its own (rescue-ride-mix.wasm,
// web/mix_module.cpp), runs on the page's audio thread in an AudioWorklet.
// The game sends each clip's samples there once and then its commands
// (play, stop, volume, pause); the worklet renders as the speaker asks and
// says which voices ended. So the page's own thread may be busy for as
// long as it likes: the music plays on, and a sound asked for plays with
// the next block the speaker takes.
//
// The audio context is made and started by the first touch, click or key,
// as browsers require; until then the clips and commands wait here, in
// order. A browser without AudioWorklet (an old one, or a page not served
// from a secure origin) runs the same mix on the page in a
// ScriptProcessorNode.
(function () {
  'use strict';
  var kMostFrames = 8192;  // what one render asks the mix for, at most

  // The mix's module, running on the thread that plays (the worklet runs
  // this same class, given its source): fed with the game's messages, read
  // out at the output's rate. Between two of the mix's frames the output
  // is interpolated; at the mix's own rate it is a copy.
  class RrMixer {
    // What the module imports (its memory growing, an exit that never
    // comes): nothing to do for any of it.
    static imports(mod) {
      var imports = {};
      WebAssembly.Module.imports(mod).forEach(function (im) {
        (imports[im.module] = imports[im.module] || {})[im.name] = function () { return 0; };
      });
      return imports;
    }
    constructor(exports, rate, channels, outRate, most) {
      var x = this.x = exports;
      if (x._initialize) x._initialize();
      this.ok = x.rr_mix_open(rate, channels, most) !== 0;
      this.ch = channels;
      this.step = rate / outRate;
      this.most = most;
      this.src = new Float32Array((most + 4) * channels);  // the mix's frames not yet played
      this.have = 0;     // frames in src
      this.at = 0;       // the next of them
      this.frac = 0;     // how far the output is past it (0 to 1)
      this.buf = null;   // the module's memory, and views of it
      this.i16 = this.i32 = null;
      this.blocks = 0;   // output blocks made
      this.loud = 0;     // of them, with something to hear
      this.gaps = 0;     // times the sound broke off into silence
      this.wasLoud = false;
    }
    command(m) {
      var x = this.x;
      switch (m.op) {
        case 'clip': {
          var p = x.rr_mix_clip(m.clip, m.frames);
          if (p) new Int16Array(x.memory.buffer, p, m.frames * this.ch).set(m.pcm);
          break;
        }
        case 'free': x.rr_mix_free_clip(m.clip); break;
        case 'play': x.rr_mix_play(m.voice, m.clip, m.loop ? 1 : 0, m.volume, m.spoken ? 1 : 0); break;
        case 'stop': x.rr_mix_stop(m.voice); break;
        case 'volume': x.rr_mix_volume(m.voice, m.volume); break;
        case 'pause': x.rr_mix_pause(m.paused ? 1 : 0); break;
      }
    }
    // Views of the module's memory (made again only when it grew).
    views() {
      var b = this.x.memory.buffer;
      if (this.buf !== b) {
        this.buf = b;
        this.i16 = new Int16Array(b);
        this.i32 = new Int32Array(b);
      }
    }
    // The next frames of the mix, after what src holds.
    more(frames) {
      var ch = this.ch, p = this.x.rr_mix_render(frames);
      if (!p) return false;
      this.views();
      var v = this.i16, from = p >> 1, src = this.src, to = this.have * ch;
      for (var i = 0, n = frames * ch; i < n; ++i) src[to + i] = v[from + i] / 32768;
      this.have += frames;
      return true;
    }
    // Fills the output channels (Float32Arrays of n frames).
    read(outs, n) {
      var ch = this.ch, left = outs[0], right = outs.length > 1 ? outs[1] : null, peak = 0, i;
      // The frames this block reads: from at to the one after the last.
      var need = this.at + Math.floor(this.frac + (n - 1) * this.step) + 2;
      if (this.ok && need > this.have) {
        var src = this.src, keep = this.have - this.at;
        src.copyWithin(0, this.at * ch, this.have * ch);
        this.have = keep;
        need -= this.at;
        this.at = 0;
        if (need - this.have > this.most || !this.more(need - this.have)) this.ok = false;
      }
      if (!this.ok) {
        left.fill(0);
        if (right) right.fill(0);
      } else {
        for (i = 0; i < n; ++i) {
          var a = this.at * ch, b = a + ch, f = this.frac;
          var l = this.src[a] + (this.src[b] - this.src[a]) * f;
          var r = ch > 1 ? this.src[a + 1] + (this.src[b + 1] - this.src[a + 1]) * f : l;
          left[i] = l;
          if (right) right[i] = r;
          if (l > peak) peak = l; else if (-l > peak) peak = -l;
          this.frac += this.step;
          while (this.frac >= 1) { this.frac -= 1; ++this.at; }
        }
      }
      ++this.blocks;
      var loud = peak > 1 / 1024;
      if (loud) ++this.loud;
      else if (this.wasLoud) ++this.gaps;
      this.wasLoud = loud;
    }
    // The voices that ended since the last call.
    ended() {
      var p = this.x.rr_mix_ended() >> 2;
      this.views();
      var n = this.i32[p];
      return n ? Array.from(this.i32.subarray(p + 1, p + 1 + n)) : null;
    }
  }

  // The worklet's side: the mix, fed over its port, and every few blocks a
  // word back on what it played (and at once which voices ended).
  function worklet(Mixer) {
    class RrMix extends AudioWorkletProcessor {
      constructor(options) {
        super();
        var o = options.processorOptions;
        try {
          var mod = new WebAssembly.Module(o.wasm);
          this.m = new Mixer(new WebAssembly.Instance(mod, Mixer.imports(mod)).exports, o.rate, o.channels,
                             sampleRate, o.most);
        } catch (e) {
          this.m = null;
          this.port.postMessage({ failed: String(e) });
        }
        this.port.onmessage = (e) => { if (this.m) this.m.command(e.data); };
      }
      process(inputs, outputs) {
        var out = outputs[0], m = this.m;
        if (!m) {
          out.forEach(function (c) { c.fill(0); });
          return true;
        }
        m.read(out, out[0].length);
        var ended = m.ended();
        if (ended || m.blocks % 8 === 0) {
          this.port.postMessage({ blocks: m.blocks, loud: m.loud, gaps: m.gaps, ended: ended });
        }
        return true;
      }
    }
    registerProcessor('rr-mix', RrMix);
  }

  var rate = 22050, channels = 1, wanted = false, away = false, wasRunning = false;
  var ctx = null, node = null, mixer = null, mode = '', wasm = null, warned = false;
  var pending = [];  // [message, transfer] until the mix has started
  var stats = { blocks: 0, loud: 0, gaps: 0 };
  var gestures = ['touchend', 'mousedown', 'pointerup', 'keydown'];

  function warn(what) {
    if (warned) return;
    warned = true;
    console.warn('rescue-ride: audio: ' + what);
  }

  // The figures the browser test reads.
  function publish() {
    if (!window.rrTimes) return;
    window.rrTimes.sound = {
      mode: mode, state: ctx ? ctx.state : '', rate: ctx ? ctx.sampleRate : 0,
      latency: ctx && ctx.baseLatency ? ctx.baseLatency : 0,
      blocks: stats.blocks, loud: stats.loud, gaps: stats.gaps, waiting: pending.length
    };
  }

  function ended(list) {
    if (!list || !Module['_rr_web_audio_ended']) return;
    for (var i = 0; i < list.length; ++i) Module['_rr_web_audio_ended'](list[i]);
  }

  // A message for the mix: sent at once where it runs, else kept in order
  // (a clip let go of before then is not kept: its plays end at once
  // there, and the game hears so). Nothing is kept where nothing can play.
  function send(m, transfer) {
    if (mode === 'worklet') node.port.postMessage(m, transfer || []);
    else if (mode === 'script-processor' && mixer) mixer.command(m);
    else if (mode === 'none') return;
    else if (m.op === 'free') pending = pending.filter(function (e) { return e[0].op !== 'clip' || e[0].clip !== m.clip; });
    else pending.push([m, transfer]);
  }
  function flush() {
    var p = pending;
    pending = [];
    p.forEach(function (e) { send(e[0], e[1]); });
  }

  function heard(e) {
    var m = e.data;
    if (m.failed) {
      warn('the mix did not start on the audio thread (' + m.failed + '); no sound');
      return;
    }
    stats.blocks = m.blocks;
    stats.loud = m.loud;
    stats.gaps = m.gaps;
    ended(m.ended);
    publish();
  }

  // Where there is no AudioWorklet: the old node, running the mix here.
  function scriptProcessor() {
    mode = 'script-processor-starting';
    wasm.then(function (bytes) { return WebAssembly.compile(bytes); }).then(function (mod) {
      return WebAssembly.instantiate(mod, RrMixer.imports(mod));
    }).then(function (inst) {
      if (!ctx) return;
      mixer = new RrMixer(inst.exports, rate, channels, ctx.sampleRate, kMostFrames);
      node = ctx['createScriptProcessor'](2048, 0, 2);
      node.onaudioprocess = function (e) {
        var b = e.outputBuffer;
        if (away) {
          b.getChannelData(0).fill(0);
          b.getChannelData(1).fill(0);
          return;
        }
        mixer.read([b.getChannelData(0), b.getChannelData(1)], b.length);
        ended(mixer.ended());
        stats.blocks = mixer.blocks; stats.loud = mixer.loud; stats.gaps = mixer.gaps;
        publish();
      };
      node.connect(ctx.destination);
      mode = 'script-processor';
      flush();
      publish();
    }, function (e) {
      warn('the mix could not be made (' + e + '); no sound');
    });
  }

  function make() {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) { mode = 'none'; return; }
    // At the mix's own rate where the browser allows it: it resamples to
    // the speaker's better than a worklet would.
    try { ctx = new AC({ sampleRate: rate, latencyHint: 'interactive' }); } catch (e) { ctx = new AC(); }
    // A context the system stopped (a phone call on iOS) starts again with
    // the next touch.
    ctx.onstatechange = function () {
      if (ctx && ctx.state !== 'running' && !away && wanted) listen();
      publish();
    };
    if (!ctx.audioWorklet || typeof AudioWorkletNode !== 'function') { scriptProcessor(); return; }
    mode = 'starting';
    var url = URL.createObjectURL(new Blob(['(' + worklet.toString() + ')(' + RrMixer.toString() + ');'],
                                           { type: 'application/javascript' }));
    var made = ctx;
    Promise.all([ctx.audioWorklet.addModule(url), wasm]).then(function (got) {
      if (ctx !== made) return;
      node = new AudioWorkletNode(ctx, 'rr-mix', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
        processorOptions: { wasm: got[1], rate: rate, channels: channels, most: kMostFrames }
      });
      node.port.onmessage = heard;
      node.connect(ctx.destination);
      mode = 'worklet';
      flush();
      publish();
    }, function (e) {
      if (ctx !== made) return;
      if (String(e).indexOf('rescue-ride-mix') >= 0) { warn(String(e) + '; no sound'); return; }
      console.info('rescue-ride: audio: the AudioWorklet did not start (' + e + '); playing through the older node');
      scriptProcessor();
    });
  }

  // The first touch, click or key makes the context and starts it.
  function unlock() {
    if (!wanted) return;
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    if (!ctx) make();
    if (!ctx) return;
    if (ctx.state !== 'running' && !away) {
      ctx.resume().then(publish, function () {});
    }
    if (ctx.state === 'running') gestures.forEach(function (t) { window.removeEventListener(t, unlock, true); });
    publish();
  }
  function listen() {
    gestures.forEach(function (t) { window.addEventListener(t, unlock, true); });
  }

  Module['rrAudioStart'] = function (r, ch) {
    rate = r;
    channels = ch;
    wanted = true;
    // The mix's module comes while nobody has touched yet.
    if (!wasm) {
      wasm = fetch('rescue-ride-mix.wasm').then(function (res) {
        if (!res.ok) throw new Error('rescue-ride-mix.wasm: ' + res.status);
        return res.arrayBuffer();
      });
      wasm.catch(function () {});
    }
    listen();
    publish();
  };
  Module['rrAudioStop'] = function () {
    wanted = false;
    if (ctx) ctx.close();
    ctx = node = mixer = null;
    mode = '';
    pending = [];
  };
  // A clip's samples (frames x channels, 16-bit, in the game's memory),
  // copied out and handed over whole.
  Module['rrAudioClip'] = function (clip, at, frames) {
    var pcm = HEAP16.slice(at >> 1, (at >> 1) + frames * channels);
    send({ op: 'clip', clip: clip, frames: frames, pcm: pcm }, [pcm.buffer]);
  };
  Module['rrAudioSend'] = function (m) { send(m); };
  // A hidden page is an app in the background: the sounds wait where they
  // are (the context stops, and with it the mix).
  Module['rrAudioAway'] = function (hidden) {
    away = hidden;
    if (!ctx) return;
    if (hidden) {
      wasRunning = ctx.state === 'running';
      ctx.suspend();
    } else if (wasRunning) {
      ctx.resume();
    }
    publish();
  };
})();
