// The browser build played in headless Chromium on a phone: a 915 × 412
// touch screen at devicePixelRatio 2.625, a fresh profile, real touch events
// at the places the game draws its buttons. Consent, splash, menu (music off
// in the settings), level selection, the workshop with a part dragged into
// its place; then a reload must bring the stored settings back. Any console
// error or uncaught exception fails the test.
//
//   node tests/web/browser_test.mjs BUILD_WEB_DIR OUT_DIR
// (scripts/test runs it when build-web/ holds a build.) Prints the figures
// the README quotes: time to the first frame and to the menu, frame times in
// the workshop.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const [site, outDir] = process.argv.slice(2);
if (!site || !outDir) {
  console.error('usage: node tests/web/browser_test.mjs BUILD_WEB_DIR OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const failures = [];
const problems = [];  // console errors and uncaught exceptions
const notes = new Set();  // the browser's own console warnings
let adsClosed = 0;
let audioFigures = 'audio: not measured';
let slowAudio = '';
let playFigures = 'level 1 by touch: left out (RR_WEB_PLAY_LEVEL=0)';
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
    s.on('error', reject);
  });
}

async function waitForServer(port) {
  for (let i = 0; i < 100; ++i) {
    const ok = await new Promise((r) => {
      const c = net.connect(port, '127.0.0.1', () => { c.end(); r(true); });
      c.on('error', () => r(false));
    });
    if (ok) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('the test server did not start');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const port = await freePort();
const server = spawn('python3', [path.join(root, 'scripts/web-serve.py'), site, String(port)], { stdio: 'inherit' });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rr-chromium-'));
const url = `http://127.0.0.1:${port}/`;
const phone = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

// Chromium headless on a profile folder (kept between launches, as a
// phone keeps its browser's data).
function launch(userDataDir) {
  return puppeteer.launch({
    executablePath: process.env.RR_CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    userDataDir,
    args: ['--no-sandbox', '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=user-gesture-required', '--no-first-run', '--no-default-browser-check',
           // Loopback only: nothing may reach out.
           '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
  });
}

// A phone-sized page of the game, with the helpers that find and touch its objects.
async function phonePage(browser, tag = '') {
  const page = (await browser.pages())[0] || await browser.newPage();
  page.on('console', (m) => {
    const t = m.type(), text = m.text();
    // The game's own warnings fail the test like errors; the browser's (its
    // software GL's stalls, a deprecated API SDL uses) are listed once.
    // So do the deprecated ScriptProcessorNode (SDL's audio used it) and an
    // audio context started before a gesture.
    if (t === 'error' || ((t === 'warn' || t === 'warning') &&
                          /rescue-ride|ScriptProcessorNode|AudioContext was not allowed/.test(text))) problems.push(`console ${t}${tag}: ${text}`);
    else if (t === 'warn' || t === 'warning') notes.add(text.replace(/0x[0-9a-f]+/g, '0x…'));
  });
  page.on('pageerror', (e) => problems.push(`uncaught exception${tag}: ` + (e && e.message ? e.message : e)));
  await page.setViewport(phone);
  const cdp = await page.target().createCDPSession();
  const g = { page, cdp };
  g.scene = () => page.evaluate(() => (window.Module && Module.calledRun ? Module.ccall('rr_web_scene', 'string', [], []) : ''));
  // The test ads cover the game now and then (a full-screen ad in the
  // loading scene): close them with the finger, as a child would.
  const adCloses = ['Interstitial', 'Rewarded', 'RewardedInterstitial', 'AppOpen']
    .map((f) => `TestAds/FullScreen/${f}/CloseButton`);
  g.closeAds = async () => {
    for (const c of adCloses) {
      const p = await g.locate(c).catch(() => null);
      if (p) {
        await g.touch('touchStart', [{ x: p.x, y: p.y }]);
        await sleep(80);
        await g.touch('touchEnd', []);
        await sleep(300);
        adsClosed++;
      }
    }
  };
  g.waitScene = async (name, seconds) => {
    const until = Date.now() + seconds * 1000;
    let now = '';
    while (Date.now() < until) {
      now = await g.scene().catch(() => '');
      if (now === name) return true;
      await g.closeAds();
      await sleep(100);
    }
    console.log(`  (still in "${now}" after ${seconds} s)`);
    return false;
  };
  // Where the game draws an object, in CSS pixels; null while it is not there.
  g.locate = (objectPath) => page.evaluate((p) => {
    const at = Module.ccall('rr_web_locate', 'string', ['string'], [p]);
    if (!at) return null;
    const [x, y] = at.split(' ').map(Number);
    const c = Module.canvas, k = c.clientWidth / c.width;
    return { x: x * k, y: y * k };
  }, objectPath);
  g.waitLocate = async (objectPath, seconds = 10) => {
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
      const p = await g.locate(objectPath);
      if (p) return p;
      await sleep(100);
    }
    throw new Error(`"${objectPath}" is not on the screen`);
  };
  g.touch = (type, pts) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: pts });
  // A finger down on the object and up again; after = the wait once lifted.
  g.tap = async (objectPath, after = 150) => {
    const p = await g.waitLocate(objectPath);
    await g.touch('touchStart', [{ x: p.x, y: p.y }]);
    await sleep(80);
    await g.touch('touchEnd', []);
    await sleep(after);
  };
  g.shot = (name) => page.screenshot({ path: path.join(outDir, name) });
  g.setting = (key) => page.evaluate((k) => Module.ccall('rr_web_setting', 'number', ['string', 'number'], [k, -1]), key);
  g.ready = () => page.waitForFunction(() => window.rrTimes && window.rrTimes.firstFrame && window.Module && Module.calledRun,
                                       { timeout: 60000 });
  return g;
}

let browser;
try {
  await waitForServer(port);
  browser = await launch(profile);
  const { page, scene, waitScene, locate, waitLocate, touch, tap, shot, setting } = await phonePage(browser);

  // --- first visit, fresh profile
  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.rrTimes && window.rrTimes.firstFrame, { timeout: 60000 });
  const firstFrame = await page.evaluate(() => window.rrTimes.firstFrame);
  // A child-directed game (the shipped config) asks no consent and goes on
  // to the splash; published for a general audience, the form comes first.
  let form = false;
  for (const until = Date.now() + 10000; Date.now() < until && !form; await sleep(100)) {
    if (await locate('ConsentForm/Panel/ConsentButton')) form = true;
    else if ((await scene().catch(() => '')) === '1.SplashScene') break;
  }
  if (form) {
    await sleep(500);
    await shot('1-consent.png');
    await tap('ConsentForm/Panel/ConsentButton');
  }
  check(await waitScene('1.SplashScene', 5), 'a fresh profile reaches the splash (consent given by touch when asked)');
  await sleep(1500);
  await shot('2-splash.png');
  check(await waitScene('2.MainMenuScene', 15), 'the splash hands over to the menu');
  const menuAt = await page.evaluate(() => performance.now());
  await sleep(1500);
  await shot('3-menu.png');
  const noScroll = await page.evaluate(() => window.scrollX === 0 && window.scrollY === 0 && document.scrollingElement.scrollTop === 0);
  check(noScroll, 'the page does not scroll');

  // The sound: nothing may start before a touch (browsers allow none); the
  // first touch starts it, through the AudioWorklet (web/audio.js), which
  // counts the blocks it played and those with something to hear in them.
  const audio = () => page.evaluate(() => window.rrTimes.sound || { mode: '', state: '', blocks: 0, loud: 0, gaps: 0 });
  const silentMenu = await audio();
  check(silentMenu.state !== 'running', `no sound before the first touch (audio "${silentMenu.mode}" ${silentMenu.state})`);

  // Music off in the settings popup, then close it.
  await tap('Canvas/SettingsButton');
  await sleep(800);
  const started = await audio();
  check(started.mode === 'worklet' && started.state === 'running',
        `the first touch starts the sound through an AudioWorklet (audio "${started.mode}" ${started.state})`);
  await sleep(1000);
  const withMusic = await audio();
  const musicHeard = withMusic.loud - started.loud, musicBlocks = withMusic.blocks - started.blocks;
  check(musicBlocks > 0 && musicHeard >= musicBlocks * 0.9,
        `the menu's music is heard (${musicHeard} of ${musicBlocks} blocks in a second have sound)`);
  // The page's thread busy for a second and a half (a slow phone's long
  // frame): the mix runs on the audio thread, so the music never breaks off.
  await page.evaluate(() => { for (const end = performance.now() + 1500; performance.now() < end;); });
  await sleep(300);
  const stalled = await audio();
  const stallHeard = stalled.loud - withMusic.loud, stallBlocks = stalled.blocks - withMusic.blocks;
  check(stallBlocks > 0 && stallHeard >= stallBlocks * 0.9 && stalled.gaps === withMusic.gaps,
        `the music plays on while the page is busy (${stallHeard} of ${stallBlocks} blocks have sound, ` +
        `it broke off ${stalled.gaps - withMusic.gaps} times)`);
  await tap('Canvas/SettingsPopup/Panel/MusicButton');
  check((await setting('Music')) === 1, 'music switched off by touch (stored as Music 1)');
  await shot('4-settings.png');
  // With the music off the menu is quiet, and the close button's click is heard.
  await sleep(1500);
  const quiet0 = await audio();
  await sleep(600);
  const quiet1 = await audio();
  await tap('Canvas/SettingsPopup/Panel/CloseButton', 450);
  const clicked = await audio();
  const quietHeard = quiet1.loud - quiet0.loud, clickHeard = clicked.loud - quiet1.loud;
  check(quietHeard <= 2 && clickHeard >= 5,  // the click is 45 ms: 8 blocks
        `music off, the menu is quiet (${quietHeard} of ${quiet1.blocks - quiet0.blocks} blocks have sound) and a tap ` +
        `on the close button is heard (${clickHeard} of ${clicked.blocks - quiet1.blocks})`);
  await sleep(800);

  // In the background the sound waits (the context is suspended, and the
  // mix with it) and comes back where it was.
  const other = await browser.newPage();
  await other.bringToFront();
  await sleep(500);
  const hidden = await page.evaluate(() => document.visibilityState);
  const away0 = await audio();
  await sleep(1500);
  const away1 = await audio();
  check(hidden === 'hidden' && away1.state === 'suspended' && away1.blocks - away0.blocks <= 4,
        `in the background the sound waits (page ${hidden}, audio ${away1.state}, ${away1.blocks - away0.blocks} blocks played)`);
  await page.bringToFront();
  await other.close();
  await sleep(1500);
  const back0 = await audio();
  await sleep(1000);
  const back1 = await audio();
  check(back1.state === 'running' && back1.blocks > back0.blocks,
        `back from the background the sound goes on (audio ${back1.state}, ${back1.blocks - back0.blocks} blocks in a second)`);
  audioFigures = `audio: ${back1.blocks - back0.blocks} blocks of 128 frames a second at ${back1.rate} Hz, ` +
                 `the context's own latency ${(back1.latency * 1000).toFixed(1)} ms; ` +
                 `through a 1.5 s busy page ${stallHeard} of ${stallBlocks} blocks heard`;

  await tap('Canvas/PlayButton');
  check(await waitScene('4.LevelSelection', 15), 'play leads through the loading bar to level selection');
  await sleep(3500);  // it scrolls to its card first
  await shot('5-level-selection.png');
  check((await setting('UnlockedLevels0')) === 1, 'level selection opened the first level');
  await tap('Canvas/Scroll/Content/Card1/PlayButton');
  check(await waitScene('5.AmbulanceWorkingScene', 15), 'the first card leads to the workshop');
  await sleep(2500);
  await shot('6-workshop.png');

  // Frame times in the workshop, from the page's animation frames.
  const frames = await page.evaluate(() => new Promise((resolve) => {
    const t = [];
    let last = performance.now();
    function f(now) { t.push(now - last); last = now; if (t.length < 180) requestAnimationFrame(f); else resolve(t); }
    requestAnimationFrame(f);
  }));
  frames.sort((a, b) => a - b);
  const mean = frames.reduce((a, b) => a + b, 0) / frames.length;
  const p95 = frames[Math.floor(frames.length * 0.95)];
  const work = await page.evaluate(() => Module.ccall('rr_web_frame_work_ms', 'number', [], []));

  // A part carried by one finger onto its place.
  const part = 'Canvas/BG1/TruckStand/FireTruck/Light';
  const place = 'Canvas/BG1/TruckStand/FireTruck/Ambulance_SpaceBar/PlaceLight';
  // Its place shows once the part is lifted.
  const from = await waitLocate(part);
  await touch('touchStart', [{ x: from.x, y: from.y }]);
  for (let i = 1; i <= 4; ++i) { await touch('touchMove', [{ x: from.x + 8 * i, y: from.y + 4 * i }]); await sleep(40); }
  const to = await waitLocate(place, 3);
  const lifted = { x: from.x + 32, y: from.y + 16 };
  for (let i = 1; i <= 12; ++i) {
    const f = i / 12;
    await touch('touchMove', [{ x: lifted.x + (to.x - lifted.x) * f, y: lifted.y + (to.y - lifted.y) * f }]);
    await sleep(40);
    if (i === 6) await shot('7-workshop-mid-drag.png');
  }
  await sleep(300);
  await touch('touchEnd', []);
  await sleep(1200);
  const after = await locate(part);
  check(after && Math.hypot(after.x - to.x, after.y - to.y) < 12, 'the light dropped on its place stays there');
  await shot('8-workshop-placed.png');

  // --- held upright: the turn-the-phone picture covers the game, which holds
  // still, and goes on where it was when the phone is turned back.
  const gameTime = () => page.evaluate(() => Module.ccall('rr_web_time', 'number', [], []));
  const turnShown = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  check(!(await turnShown()), 'held sideways, no turn-the-phone picture');
  await page.setViewport({ width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
  await sleep(500);
  const heldAt = await gameTime();
  await sleep(1500);
  check(await turnShown(), 'held upright, the turn-the-phone picture covers the page');
  const heldNow = await gameTime();
  check(heldNow - heldAt < 0.1, `held upright, the game holds still (${(heldNow - heldAt).toFixed(2)} s went by)`);
  await shot('8b-upright.png');
  await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
  await sleep(1500);
  check(!(await turnShown()), 'turned back, the picture goes');
  check((await gameTime()) - heldNow > 0.5, 'turned back, the game goes on');
  check((await scene()) === '5.AmbulanceWorkingScene', 'turned back, the game is where it was');
  const back = await locate(part);
  check(back && Math.hypot(back.x - to.x, back.y - to.y) < 12, 'turned back, the light is still on its place');

  // --- reload: what was stored comes back
  await sleep(1000);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.rrTimes && window.rrTimes.firstFrame && Module.calledRun, { timeout: 60000 });
  // The consent scene may be the first frame's backdrop while the consent
  // check answers; what was remembered shows as no form and a game that goes
  // on to the splash or the menu by itself.
  let second = await scene(), formAgain = false;
  for (const until = Date.now() + 8000; Date.now() < until && second === '0.ConsentScene'; await sleep(100)) {
    if (await locate('ConsentForm/Panel/ConsentButton')) formAgain = true;
    second = await scene().catch(() => second);
  }
  check(!formAgain && second !== '0.ConsentScene', `after a reload the consent is remembered (no form, on to "${second}")`);
  check((await setting('Music')) === 1, 'after a reload the music is still off');
  check((await setting('UnlockedLevels0')) === 1, 'after a reload the first level is still open');
  check(await waitScene('2.MainMenuScene', 15), 'after a reload the menu comes');
  await sleep(1000);
  await shot('9-menu-after-reload.png');
  const offline = await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.controller ? 'yes' : 'no');
  check(offline === 'yes', 'a service worker keeps the offline copy');

  await browser.close();
  browser = null;

  // --- the browser killed 0.5 s after a tap: the tapped setting is kept.
  // Each launch starts in the menu, switches the music over in the settings
  // popup and is killed; the next launch must find what was tapped.
  const kills = Number(process.env.RR_WEB_KILLS || 10);
  let kept = 0, wanted = 1;  // the music is off (1) from the first visit
  const storedAfter = [];  // ms from the tap to its write reaching IndexedDB
  for (let i = 0; i <= kills; ++i) {
    browser = await launch(profile);
    const k = await phonePage(browser, ` (kill trial ${i + 1})`);
    await k.page.goto(url + '?arg=--scene&arg=2.MainMenuScene', { waitUntil: 'load' });
    await k.ready();
    const found = await k.setting('Music');
    if (i > 0) {
      if (found === wanted) ++kept;
      else console.log(`  kill trial ${i}: Music is ${found}, the tap made it ${wanted}`);
    }
    if (i === kills) break;
    await k.waitScene('2.MainMenuScene', 15);
    await k.tap('Canvas/SettingsButton', 800);
    const before = await k.page.evaluate(() => window.rrTimes.storeWrites || 0);
    await k.tap('Canvas/SettingsPopup/Panel/MusicButton', 0);
    wanted = await k.setting('Music');
    await sleep(500);
    const w = await k.page.evaluate(() => window.rrTimes);
    if ((w.storeWrites || 0) > before) storedAfter.push(w.lastStoreWrite - w.lastTouchEnd);
    browser.process().kill('SIGKILL');
    await new Promise((r) => browser.process().exitCode !== null ? r() : browser.process().once('exit', r));
    browser = null;
  }
  check(kept === kills, `killed 0.5 s after a tap, the tapped setting was kept ${kept} of ${kills} times`);

  // --- a whole level played by touch: the built-in player (--autoplay)
  // says where it would press, and the test's finger touches the screen
  // there (CDP touch events, the browser's own touch path). From the menu
  // through level selection, the workshop, the fuel station, the rescue,
  // the clinic and the washing back to level selection, with the second
  // level open. At the fuel station the app is reloaded: it comes back
  // where the store says (level 1 open, level 2 not yet) and plays on.
  // The phone's screen here has one pixel to a CSS pixel: the same layout
  // and touch places, a seventh of the pixels for SwiftShader to fill (at
  // the phone's 2.625 it draws 8 to 10 frames a second, and the level takes
  // over 15 minutes). RR_WEB_PLAY_LEVEL=0 leaves it out.
  if (process.env.RR_WEB_PLAY_LEVEL !== '0') {
  const playStart = Date.now();
  const playProfile = fs.mkdtempSync(path.join(os.tmpdir(), 'rr-chromium-'));
  browser = await launch(playProfile);
  const play = await phonePage(browser, ' (level by touch)');
  await play.page.setViewport({ ...phone, deviceScaleFactor: 1 });
  await play.page.evaluateOnNewDocument(() => {
    // The page's frames, counted for the figures.
    window.rrFrames = 0;
    const count = () => { ++window.rrFrames; requestAnimationFrame(count); };
    requestAnimationFrame(count);
    window.rrFingerSteps = [];
    // The player's resting second finger works nothing: it is left out.
    window.rrTestFinger = (type, x, y, finger) => { if (!finger) window.rrFingerSteps.push([type, x, y]); };
  });
  await play.page.goto(url + '?arg=--autoplay&arg=--scene&arg=2.MainMenuScene', { waitUntil: 'load' });
  await play.ready();
  const visited = [];
  let playLoaded = Date.now();
  let reloaded = false, fingerDown = false, stepsDone = 0, storeAtReload = null;
  const until = Date.now() + 900 * 1000;
  for (;;) {
    if (Date.now() > until) { check(false, `a whole level by touch within 15 minutes (scenes: ${visited.join(' > ')})`); break; }
    const got = await play.page.evaluate(() => {
      const out = { steps: window.rrFingerSteps || [], scene: '', k: 1 };
      window.rrFingerSteps = [];
      if (window.Module && Module.calledRun) {
        out.scene = Module.ccall('rr_web_scene', 'string', [], []);
        out.k = Module.canvas.clientWidth / Module.canvas.width;
      }
      return out;
    }).catch(() => ({ steps: [], scene: '', k: 1 }));
    for (const [type, x, y] of got.steps) {
      const at = [{ x: x * got.k, y: y * got.k }];
      if (type === 0) { await play.touch(fingerDown ? 'touchMove' : 'touchStart', at); fingerDown = true; }
      else if (type === 1) { if (fingerDown) await play.touch('touchMove', at); }
      else { if (fingerDown) await play.touch('touchEnd', []); fingerDown = false; }
      ++stepsDone;
    }
    if (got.scene && got.scene !== visited[visited.length - 1]) visited.push(got.scene);
    if (!reloaded && got.scene === '6.PetrolPumpScene') {
      reloaded = true;
      await sleep(1500);
      storeAtReload = [await play.setting('UnlockedLevels0'), await play.setting('UnlockedLevels1')];
      if (fingerDown) { await play.touch('touchEnd', []); fingerDown = false; }
      await play.page.reload({ waitUntil: 'load' });
      await play.ready();
      playLoaded = Date.now();
      const back = [await play.setting('UnlockedLevels0'), await play.setting('UnlockedLevels1')];
      check(JSON.stringify(back) === JSON.stringify(storeAtReload) && back[0] === 1 && back[1] !== 1,
            `a reload at the fuel station comes back where the store says (levels 1 and 2: ${back.join(', ')})`);
      visited.push('(reload)');
      continue;
    }
    if (reloaded && got.scene === '4.LevelSelection' && visited.includes('5.AmbulanceWorkingScene') &&
        visited.lastIndexOf('5.AmbulanceWorkingScene') > visited.lastIndexOf('8.Level1ClinicsScene') &&
        visited.includes('8.Level1ClinicsScene')) break;
    await sleep(30);
  }
  const route = ['4.LevelSelection', '5.AmbulanceWorkingScene', '6.PetrolPumpScene', 'Level1', '8.Level1ClinicsScene',
                  '5.AmbulanceWorkingScene', '4.LevelSelection'];
  const played = visited.slice(visited.indexOf('(reload)') + 1).filter((n) => n !== 'LoadingMenu' && n !== '2.MainMenuScene');
  check(JSON.stringify(played) === JSON.stringify(route),
        `after the reload level 1 is played through by touch (${played.join(' > ')}; ${stepsDone} touch steps)`);
  await play.shot('11-level-played.png');
  const playFrames = await play.page.evaluate(() => window.rrFrames);
  const playedAt = Date.now();
  check((await play.setting('UnlockedLevels1')) === 1, 'washing the ambulance opened level 2');
  await play.page.reload({ waitUntil: 'load' });
  await play.ready();
  check((await play.setting('UnlockedLevels1')) === 1, 'after a reload level 2 is still open');
  await browser.close();
  browser = null;
  fs.rmSync(playProfile, { recursive: true, force: true });
  playFigures = `level 1 by touch in ${((Date.now() - playStart) / 1000).toFixed(0)} s, ` +
                `${(playFrames / ((playedAt - playLoaded) / 1000)).toFixed(1)} frames a second after the reload`;
  }

  // --- a mid phone on a first visit: 10 Mbit/s with 70 ms each way, the
  // CPU four times slower, nothing cached. The first frame (the consent
  // form or the splash) and the menu after the splash, and every byte the
  // visit fetched.
  const slowProfile = fs.mkdtempSync(path.join(os.tmpdir(), 'rr-chromium-'));
  browser = await launch(slowProfile);
  const slow = await phonePage(browser, ' (mid phone)');
  await slow.cdp.send('Network.enable');
  await slow.cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 70, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 });
  await slow.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  let wire = 0;
  slow.cdp.on('Network.loadingFinished', (e) => { wire += e.encodedDataLength; });
  await slow.page.goto(url, { waitUntil: 'load' });
  await slow.page.waitForFunction(() => window.rrTimes && window.rrTimes.firstFrame, { timeout: 60000, polling: 50 });
  const slowFirst = await slow.page.evaluate(() => window.rrTimes.firstFrame);
  await slow.shot('10-mid-phone-first-frame.png');
  // The consent form, where this build asks for consent.
  for (const until = Date.now() + 20000; Date.now() < until; await sleep(100)) {
    if (await slow.locate('ConsentForm/Panel/ConsentButton')) { await slow.tap('ConsentForm/Panel/ConsentButton'); break; }
    if ((await slow.scene().catch(() => '')) === '1.SplashScene') break;
  }
  const slowMenu = await slow.waitScene('2.MainMenuScene', 40);
  check(slowMenu, 'a mid phone reaches the menu');
  const slowMenuAt = await slow.page.evaluate(() => performance.now());
  // When the game itself first drew the splash and the menu.
  const slowDrawn = await slow.page.evaluate(() => [window.rrTimes['drawn 1.SplashScene'], window.rrTimes['drawn 2.MainMenuScene']]);
  // The sound on the slow CPU: started by a touch (the settings button),
  // then five seconds of the menu's music; how many of its blocks had sound
  // and how often it broke off are figures (SwiftShader's frames here are
  // far longer than a phone's GPU makes them).
  if (slowMenu) {
    await slow.tap('Canvas/SettingsButton', 1000);
    const a0 = await slow.page.evaluate(() => window.rrTimes.sound || {});
    const pageFrames = await slow.page.evaluate(() => new Promise((resolve) => {
      let n = 0;
      const end = performance.now() + 5000;
      const f = (now) => { ++n; if (now < end) requestAnimationFrame(f); else resolve(n); };
      requestAnimationFrame(f);
    }));
    const a1 = await slow.page.evaluate(() => window.rrTimes.sound || {});
    check(a1.mode === 'worklet' && a1.blocks > a0.blocks && a1.loud > a0.loud,
          `a mid phone plays the menu's music (${a1.loud - a0.loud} of ${a1.blocks - a0.blocks} blocks with sound)`);
    slowAudio = `; its sound in 5 s of the menu: ${a1.loud - a0.loud} of ${a1.blocks - a0.blocks} blocks heard, ` +
                `broke off ${a1.gaps - a0.gaps} times, the page at ${(pageFrames / 5).toFixed(1)} frames a second`;
  }
  await slow.page.waitForFunction(() => window.rrTimes.allPacks, { timeout: 120000 });
  const slowAll = await slow.page.evaluate(() => window.rrTimes.allPacks);
  await sleep(500);
  await browser.close();
  browser = null;
  fs.rmSync(slowProfile, { recursive: true, force: true });

  // --- a browser that keeps nothing (no IndexedDB, as in some private
  // modes): said once, and the game plays on with what it has in memory.
  // It is an older one too, without AudioWorklet.
  const bareProfile = fs.mkdtempSync(path.join(os.tmpdir(), 'rr-chromium-'));
  browser = await launch(bareProfile);
  const ctx = browser.defaultBrowserContext();
  const bare = await ctx.newPage();
  const bareErrors = [];
  bare.on('console', (m) => { if (m.type() === 'error') bareErrors.push(m.text()); });
  bare.on('pageerror', (e) => problems.push('uncaught exception (no IndexedDB): ' + (e && e.message ? e.message : e)));
  await bare.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { value: undefined });
    delete window.AudioWorkletNode;
  });
  await bare.setViewport({ width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
  await bare.goto(url, { waitUntil: 'load' });
  await bare.waitForFunction(() => window.rrTimes && window.rrTimes.firstFrame && Module.calledRun, { timeout: 60000 });
  await sleep(1000);
  const bareScene = await bare.evaluate(() => Module.ccall('rr_web_scene', 'string', [], []));
  check(bareScene === '0.ConsentScene' || bareScene === '1.SplashScene', `without IndexedDB the game still starts (in "${bareScene}")`);
  const said = bareErrors.filter((t) => t.includes('settings store'));
  check(said.length === 1 && bareErrors.length === 1,
        `without IndexedDB the store says so once (${JSON.stringify(bareErrors)})`);
  // Without AudioWorklet the first touch starts the same mix on the page,
  // in the older node.
  await bare.touchscreen.tap(20, 20);
  await sleep(1500);
  const oldNode = await bare.evaluate(() => window.rrTimes.sound || {});
  check(oldNode.mode === 'script-processor' && oldNode.state === 'running' && oldNode.blocks > 0,
        `without AudioWorklet the sound plays through the older node (audio "${oldNode.mode}" ${oldNode.state}, ` +
        `${oldNode.blocks} blocks)`);
  await browser.close();
  browser = null;
  fs.rmSync(bareProfile, { recursive: true, force: true });

  for (const n of notes) console.log(`note: the browser warned: ${n}`);
  for (const p of problems) check(false, p);
  check(problems.length === 0, 'no console errors or uncaught exceptions');
  console.log(`figures, mid phone (10 Mbit/s, 70 ms, CPU 4x slower), first visit: first frame ${slowFirst.toFixed(0)} ms, ` +
              `splash drawn ${(slowDrawn[0] || 0).toFixed(0)} ms, menu drawn ${(slowDrawn[1] || 0).toFixed(0)} ms ` +
              `(${((slowDrawn[1] || 0) - slowFirst).toFixed(0)} ms after the first frame; seen by the test at ${slowMenuAt.toFixed(0)} ms), ` +
              `every pack in ${slowAll.toFixed(0)} ms, ` +
              `${(wire / 1e6).toFixed(2)} MB over the wire${slowAudio}`);
  console.log(`figures: ${playFigures}; ${audioFigures}`);
  console.log(`figures: first frame ${firstFrame.toFixed(0)} ms, menu ${menuAt.toFixed(0)} ms after navigation ` +
              `(consent tapped, the splash's own 8 s included); workshop frame ${mean.toFixed(1)} ms mean, ` +
              `${p95.toFixed(1)} ms p95 over ${frames.length} frames, of it the game's own work ${work.toFixed(1)} ms; ` +
              `a tap's setting in IndexedDB after ${storedAfter.length ? Math.min(...storedAfter).toFixed(0) + ' to ' + Math.max(...storedAfter).toFixed(0) + ' ms' : '(none measured)'}; whole run ${((Date.now() - t0) / 1000).toFixed(0)} s`);
} catch (e) {
  failures.push(String(e && e.stack ? e.stack : e));
  console.log('FAIL ' + e);
} finally {
  if (browser) await browser.close().catch(() => {});
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(failures.length ? `browser test: ${failures.length} failed` : 'browser test: passed');
process.exit(failures.length ? 1 : 0);
