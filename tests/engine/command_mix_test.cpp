// The mix on the browser's audio thread: the game keeps its voices' numbers
// (RemoteMix) and posts clips and commands; the other side (CommandMix)
// mixes them with the desktop's own mix and says which voices ended. Here
// the page's port is a queue delivered just before each render, as the
// audio thread takes its messages between two blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/command_mix.h"
#include "engine/mix.h"
#include "engine/remote_mix.h"

using namespace rr;

namespace {

std::vector<int16_t> Tone(float amplitude, float hz, int frames) {
  std::vector<int16_t> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) s[size_t(i)] = int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / 22050)));
  return s;
}

int Peak(const std::vector<int16_t>& s) {
  int p = 0;
  for (int16_t v : s) p = std::max(p, std::abs(int(v)));
  return p;
}

// The page's port: what the game posts arrives at the audio thread before
// its next block; the samples are copied as they are posted (the page
// copies them out of the game's memory).
class Port : public MixLink {
 public:
  explicit Port(CommandMix& mix) : mix_(mix) {}
  void Clip(int clip, const int16_t* samples, int frames) override {
    ++clipsSent;
    if (full) return;  // the audio thread found no room for it
    std::vector<int16_t> copy(samples, samples + size_t(frames) * size_t(mix_.channels()));
    Post([this, clip, frames, copy] {
      if (int16_t* room = mix_.AddClip(clip, frames)) std::memcpy(room, copy.data(), copy.size() * sizeof(int16_t));
    });
  }
  void FreeClip(int clip) override { Post([this, clip] { mix_.FreeClip(clip); }); }
  void Play(int voice, int clip, bool loop, float volume, bool spoken) override {
    Post([=, this] { mix_.Play(voice, clip, loop, volume, spoken); });
  }
  void Stop(int voice) override { Post([this, voice] { mix_.Stop(voice); }); }
  void SetVolume(int voice, float volume) override { Post([=, this] { mix_.SetVolume(voice, volume); }); }
  void Pause(bool paused) override { Post([this, paused] { mix_.Pause(paused); }); }
  // The next clips find no memory on the other side.
  bool full = false;
  int clipsSent = 0;
  void Deliver() {
    for (auto& m : queue_) m();
    queue_.clear();
  }

 private:
  void Post(std::function<void()> m) { queue_.push_back(std::move(m)); }
  CommandMix& mix_;
  std::vector<std::function<void()>> queue_;
};

// Both sides wired as web/audio.js wires them.
struct Page {
  CommandMix audio{22050, 1};
  Port port{audio};
  RemoteMix game{port};
  std::vector<int16_t> Render(int frames) {
    port.Deliver();
    std::vector<int16_t> out(static_cast<size_t>(frames));
    for (int at = 0; at < frames; at += 128) audio.Render(out.data() + at, std::min(128, frames - at));
    for (int v : audio.TakeEnded()) game.Ended(v);
    return out;
  }
};

}  // namespace

// The same sounds, asked in the same order, come out sample for sample as
// the desktop's mix makes them: the loops, their volumes, the ducking under
// a spoken line and the limiter over a loud sum all survive the trip.
TEST(AudioThreadMix, PlaysWhatTheDesktopMixPlays) {
  const std::vector<int16_t> music = Tone(0.5f, 220, 5000), engine = Tone(0.6f, 90, 3001), cheer = Tone(0.9f, 660, 9000),
                             click = Tone(1.0f, 1200, 1000);
  Page page;
  SoundMix desk(22050, 1);
  const int m = page.game.AddClip(music.data(), int(music.size()));
  const int e = page.game.AddClip(engine.data(), int(engine.size()));
  const int c = page.game.AddClip(cheer.data(), int(cheer.size()));
  const int k = page.game.AddClip(click.data(), int(click.size()));
  std::vector<int16_t> want, got;
  auto both = [&](int frames) {
    std::vector<int16_t> d(static_cast<size_t>(frames));
    desk.Render(d.data(), frames);
    want.insert(want.end(), d.begin(), d.end());
    std::vector<int16_t> g = page.Render(frames);
    got.insert(got.end(), g.begin(), g.end());
  };
  const int musicVoice = page.game.Play(m, true, 0.8f, false);
  const int deskMusic = desk.Play(music.data(), int(music.size()), true, 0.8f, false);
  page.game.Play(e, true, 1, false);
  desk.Play(engine.data(), int(engine.size()), true, 1, false);
  both(4096);
  page.game.SetVolume(musicVoice, 0.3f);
  desk.SetVolume(deskMusic, 0.3f);
  page.game.Play(c, false, 1, true);  // someone speaks: the loops make room
  desk.Play(cheer.data(), int(cheer.size()), false, 1, true);
  both(2048);
  for (int i = 0; i < 6; ++i) {  // clicks over it all: the limiter holds
    page.game.Play(k, false, 1, false);
    desk.Play(click.data(), int(click.size()), false, 1, false);
  }
  both(12000);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_GT(Peak(got), 8000);
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "frame " << i;
}

// What the game believes is sounding follows the audio thread: a sound
// ends when that side played it out, a loop goes on, a stop or a clip let
// go of ends at once; a voice the other side could not start (its clip
// found no memory there) is handed back.
TEST(AudioThreadMix, TheGameKnowsWhichVoicesAreSounding) {
  const std::vector<int16_t> shortClip = Tone(0.5f, 440, 1000), loop = Tone(0.5f, 300, 800);
  struct Case {
    const char* name;
    bool loop;
    std::function<void(Page&, int voice, int clip)> then;  // after the first block
    bool playing;                                          // after 2000 more frames
    bool heard;                                            // something in their second half
  };
  const Case cases[] = {
      {"a sound played out", false, nullptr, false, false},
      {"a loop", true, nullptr, true, true},
      {"a loop stopped", true, [](Page& p, int v, int) { p.game.Stop(v); }, false, false},
      {"a loop whose clip is let go of", true, [](Page& p, int, int c) { p.game.FreeClip(c); }, false, false},
      {"a loop paused", true, [](Page& p, int, int) { p.game.Pause(true); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page page;
    const std::vector<int16_t>& s = c.loop ? loop : shortClip;
    const int clip = page.game.AddClip(s.data(), int(s.size()));
    const int voice = page.game.Play(clip, c.loop, 1, false);
    ASSERT_GT(voice, 0);
    EXPECT_TRUE(page.game.Playing(voice)) << "at once, before the audio thread has it";
    EXPECT_GT(Peak(page.Render(128)), 1000);
    if (c.then) c.then(page, voice, clip);
    const std::vector<int16_t> later = page.Render(2000);
    EXPECT_EQ(page.game.Playing(voice), c.playing);
    EXPECT_EQ(page.game.Uses(clip), c.playing);
    EXPECT_EQ(Peak(std::vector<int16_t>(later.begin() + 1000, later.end())) > 1000, c.heard);
  }

  Page page;
  page.port.full = true;
  const int clip = page.game.AddClip(shortClip.data(), int(shortClip.size()));
  page.port.full = false;
  const int voice = page.game.Play(clip, true, 1, false);
  EXPECT_EQ(Peak(page.Render(256)), 0);
  EXPECT_FALSE(page.game.Playing(voice)) << "a loop the audio thread had no clip for";
}

// A paused mix holds every sound where it was: after it the loop goes on
// from the same sample, as a sound device stopped and started would.
TEST(AudioThreadMix, APauseHoldsTheSoundsWhereTheyAre) {
  const std::vector<int16_t> ramp = Tone(0.7f, 50, 4000);
  Page paused, straight;
  for (Page* p : {&paused, &straight}) p->game.Play(p->game.AddClip(ramp.data(), int(ramp.size())), true, 1, false);
  std::vector<int16_t> a = paused.Render(1000);
  paused.game.Pause(true);
  EXPECT_EQ(Peak(paused.Render(3000)), 0);
  paused.game.Pause(false);
  std::vector<int16_t> b = paused.Render(2000);
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(a, straight.Render(3000));
}

// Voices are the desktop's 32: a thirty-third sound waits for one to end
// (the game hears -1, as from the desktop's mix), and each clip goes over
// once however often it plays.
TEST(AudioThreadMix, ThirtyTwoVoicesAndEachClipSentOnce) {
  const std::vector<int16_t> tick = Tone(0.1f, 800, 300);
  Page page;
  const int clip = page.game.AddClip(tick.data(), int(tick.size()));
  std::vector<int> voices;
  for (int i = 0; i < SoundMix::kVoices; ++i) voices.push_back(page.game.Play(clip, false, 1, false));
  for (int v : voices) EXPECT_GT(v, 0);
  EXPECT_EQ(page.game.Play(clip, false, 1, false), -1);
  page.Render(512);
  for (int v : voices) EXPECT_FALSE(page.game.Playing(v));
  EXPECT_GT(page.game.Play(clip, false, 1, false), 0);
  EXPECT_EQ(page.port.clipsSent, 1);
  EXPECT_EQ(page.audio.clips(), 1u);
  page.game.FreeClip(clip);
  page.Render(128);
  EXPECT_EQ(page.audio.clips(), 0u);
}
