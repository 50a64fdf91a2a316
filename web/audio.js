// The game's sound in the browser. SDL's own audio output plays through a
// ScriptProcessorNode, which browsers have deprecated; here the game's mix
// (engine/mix.h: the voices summed, the loops ducked under speech, the soft
// limiter) still runs on the page's thread, and an AudioWorklet plays what
// it made. The worklet keeps a short queue of mixed samples and says how far
// it has played; the page mixes more whenever the queue is below its lead.
// So the audio clock itself sets the pace: nothing to catch up when the page
// comes back from the background, nothing that drifts. Each time the queue
// ran dry (the page's thread was busy for longer than the lead) the lead
// grows, up to 0.4 s.
//
// The audio context is made and started by the first touch, click or key,
// as browsers require. A browser without AudioWorklet (an old one, or a page
// not served from a secure origin) plays through a ScriptProcessorNode that
// asks the mix directly.
(function () {
  'use strict';
  var kLeadFirst = 0.08, kLeadStep = 0.05, kLeadMost = 0.4;  // seconds
  var kMostFrames = 16384;  // what the game renders at a time, at most (web.cpp)

  // Mixed samples waiting to be played, read out at the output's rate (the
  // worklet runs this same class, given its source). Between two source
  // frames the output is interpolated; at the mix's own rate it is a copy.
  class RrQueue {
    constructor(channels) {
      this.channels = channels;
      this.parts = [];   // Float32Array, interleaved
      this.pos = 0;      // the next frame of parts[0]
      this.frac = 0;     // how far the output is past it (0 to 1)
      this.queued = 0;   // frames not yet played
      this.taken = 0;    // frames played since the start
      this.blocks = 0;   // output blocks made
      this.loud = 0;     // of them, with something to hear
      this.dry = 0;      // times the queue ran dry after it had samples
      this.wasDry = true;
    }
    push(pcm) {
      this.parts.push(pcm);
      this.queued += pcm.length / this.channels;
    }
    // Fills the output channels (Float32Arrays of n frames), step source
    // frames to an output frame; silence where the queue is empty.
    read(outs, n, step) {
      var ch = this.channels, left = outs[0], right = outs.length > 1 ? outs[1] : null, dry = false, peak = 0;
      for (var i = 0; i < n; ++i) {
        var part = this.parts[0];
        if (!part) {
          dry = true;
          this.frac = 0;
          left[i] = 0;
          if (right) right[i] = 0;
          continue;
        }
        var at = this.pos * ch, next = at + ch, np = part;
        if (next >= part.length) { np = this.parts[1]; next = 0; }
        var a0 = part[at], a1 = ch > 1 ? part[at + 1] : a0;
        var b0 = np ? np[next] : a0, b1 = np ? (ch > 1 ? np[next + 1] : b0) : a1;
        var l = a0 + (b0 - a0) * this.frac, r = a1 + (b1 - a1) * this.frac;
        left[i] = l;
        if (right) right[i] = r;
        if (l > peak) peak = l; else if (-l > peak) peak = -l;
        this.frac += step;
        while (this.frac >= 1 && part) {
          this.frac -= 1;
          ++this.taken;
          --this.queued;
          if ((++this.pos) * ch >= part.length) {
            this.parts.shift();
            this.pos = 0;
            part = this.parts[0];
          }
        }
      }
      ++this.blocks;
      if (peak > 1 / 1024) ++this.loud;
      if (dry && !this.wasDry) ++this.dry;
      this.wasDry = dry;
    }
  }

  // The worklet's side: the queue, fed over its port, and every few blocks
  // a word back on how far it has played.
  function worklet(Queue) {
    class RrOut extends AudioWorkletProcessor {
      constructor(options) {
        super();
        var o = options.processorOptions;
        this.q = new Queue(o.channels);
        this.step = o.rate / sampleRate;
        this.port.onmessage = (e) => { if (e.data.pcm) this.q.push(e.data.pcm); };
      }
      process(inputs, outputs) {
        var out = outputs[0];
        this.q.read(out, out[0].length, this.step);
        if (this.q.blocks % 4 === 0) {
          var q = this.q;
          this.port.postMessage({ taken: q.taken, queued: q.queued, blocks: q.blocks, loud: q.loud, dry: q.dry });
        }
        return true;
      }
    }
    registerProcessor('rr-out', RrOut);
  }

  var rate = 22050, channels = 1, wanted = false, away = false, wasRunning = false;
  var ctx = null, node = null, mode = '', lead = kLeadFirst, sent = 0, taken = 0, dryHeard = 0;
  var stats = { blocks: 0, loud: 0, dry: 0, queued: 0, mostQueued: 0 };
  var gestures = ['touchend', 'mousedown', 'pointerup', 'keydown'];

  // The figures the browser test reads.
  function publish() {
    if (!window.rrTimes) return;
    window.rrTimes.sound = {
      mode: mode, state: ctx ? ctx.state : '', rate: ctx ? ctx.sampleRate : 0, lead: lead,
      blocks: stats.blocks, loud: stats.loud, dry: stats.dry,
      queued: stats.queued / rate, mostQueued: stats.mostQueued / rate
    };
  }

  // The game's next n frames, as floats.
  function render(n) {
    var p = Module['_rr_web_audio_render'] ? Module['_rr_web_audio_render'](n) : 0;
    if (!p) return null;
    var s = HEAP16.subarray(p >> 1, (p >> 1) + n * channels), f = new Float32Array(n * channels);
    for (var i = 0; i < f.length; ++i) f[i] = s[i] / 32768;
    return f;
  }

  // Up to the lead ahead of what the worklet said it has played.
  function topUp() {
    if (mode !== 'worklet' || away || !wanted) return;
    var want = Math.ceil(lead * rate) - (sent - taken);
    while (want > 0) {
      var n = Math.min(want, kMostFrames), pcm = render(n);
      if (!pcm) return;
      node.port.postMessage({ pcm: pcm }, [pcm.buffer]);
      sent += n;
      want -= n;
    }
  }

  function heard(e) {
    var m = e.data;
    taken = m.taken;
    stats.blocks = m.blocks;
    stats.loud = m.loud;
    stats.dry = m.dry;
    stats.queued = m.queued;
    if (m.queued > stats.mostQueued) stats.mostQueued = m.queued;
    if (m.dry > dryHeard) {
      dryHeard = m.dry;
      lead = Math.min(kLeadMost, lead + kLeadStep);
    }
    topUp();
    publish();
  }

  // Where there is no AudioWorklet: the old node, asking the mix in its callback.
  function scriptProcessor() {
    var q = new RrQueue(channels), step = rate / ctx.sampleRate;
    node = ctx['createScriptProcessor'](2048, 0, 2);
    node.onaudioprocess = function (e) {
      var b = e.outputBuffer, n = b.length, need = Math.ceil(n * step) + 2 - q.queued;
      if (need > 0 && !away) {
        var pcm = render(Math.min(need, kMostFrames));
        if (pcm) q.push(pcm);
      }
      q.read([b.getChannelData(0), b.getChannelData(1)], n, step);
      stats.blocks = q.blocks; stats.loud = q.loud; stats.dry = q.dry; stats.queued = q.queued;
      publish();
    };
    node.connect(ctx.destination);
    mode = 'script-processor';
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
    var url = URL.createObjectURL(new Blob(['(' + worklet.toString() + ')(' + RrQueue.toString() + ');'],
                                           { type: 'application/javascript' }));
    ctx.audioWorklet.addModule(url).then(function () {
      node = new AudioWorkletNode(ctx, 'rr-out', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
        processorOptions: { rate: rate, channels: channels }
      });
      node.port.onmessage = heard;
      node.connect(ctx.destination);
      mode = 'worklet';
      topUp();
      publish();
    }, function (e) {
      console.warn('rescue-ride: audio: the AudioWorklet did not start (' + e + '); playing through the older node');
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
    listen();
  };
  Module['rrAudioStop'] = function () {
    wanted = false;
    if (ctx) ctx.close();
    ctx = node = null;
    mode = '';
  };
  // A hidden page is an app in the background: the sounds wait where they
  // are (the queue keeps its few samples for when the page comes back).
  Module['rrAudioAway'] = function (hidden) {
    away = hidden;
    if (!ctx) return;
    if (hidden) {
      wasRunning = ctx.state === 'running';
      ctx.suspend();
    } else if (wasRunning) {
      ctx.resume();
      topUp();
    }
    publish();
  };
})();
