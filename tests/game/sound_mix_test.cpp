// The mix the player hears: many sounds at once never clip the output, the
// repeating sounds make room while someone speaks, and no clip is louder
// than the spoken lines. The washing (eight tools, their loops and cheers
// over each other) is played by the built-in player and mixed offline by the
// game's own mixer, sample for sample as a device would get it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/mix.h"
#include "engine/sdl_backend.h"
#include "game/game_fixture.h"
#include "shell/GameManager.h"
#include "workshop/GrageScript.h"

using namespace rr;
namespace fs = std::filesystem;

namespace {

std::vector<int16_t> Sine(float amplitude, float hz, int frames, int rate = 22050) {
  std::vector<int16_t> s(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    s[size_t(i)] = int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / rate)));
  return s;
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return std::sqrt(sum / double(to - from)) / 32768.0;
}

std::vector<int16_t> Render(SoundMix& m, int frames) {
  std::vector<int16_t> out(size_t(frames) * size_t(m.channels()));
  m.Render(out.data(), frames);
  return out;
}

// ------------------------------------------------------------ the limiter

TEST(SoundMix, SoundsOverEachOtherNeverReachFullScaleAndOneQuietSoundPassesUntouched) {
  struct Case {
    const char* name;
    int voices;
    float amplitude;
    int channels;
    bool untouched;  // below the limit: the samples come out as they went in
  };
  const Case cases[] = {
      {"one quiet sound", 1, 0.3f, 1, true},
      {"two at half scale", 2, 0.5f, 1, false},
      {"eight at full scale, in step", 8, 1.0f, 1, false},
      {"thirty-two at full scale", 32, 1.0f, 1, false},
      {"six at full scale, two channels", 6, 1.0f, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundMix m(22050, c.channels);
    const int frames = 22050;
    // the same tone in every voice: the worst sum, all peaks together
    std::vector<int16_t> tone = Sine(c.amplitude, 440, frames * c.channels, 22050 * c.channels);
    for (int v = 0; v < c.voices; ++v) ASSERT_GT(m.Play(tone.data(), frames, false, 1, false), 0);
    std::vector<int16_t> out = Render(m, frames);
    EXPECT_EQ(m.clipped(), 0);
    EXPECT_LE(m.peak(), int(SoundMix::kCeiling * 32767));
    // loud enough to be heard: the limiter turns down, it does not mute
    EXPECT_GT(Rms(out, out.size() / 2, out.size()), 0.2 * c.channels / c.channels);
    if (c.untouched) {
      // the mix runs 32 frames behind, as the limiter looks ahead
      for (size_t i = 100; i < 2000; ++i) ASSERT_NEAR(out[i + 32], tone[i], 1) << i;
    }
  }
}

TEST(SoundMix, LoopsDuckWhileSomeoneSpeaksAndComeBackAfter) {
  SoundMix m;
  std::vector<int16_t> hum = Sine(0.3f, 220, 2205);  // 0.1 s, repeating
  std::vector<int16_t> words(size_t(22050), 0);     // a second of (silent) speech
  std::vector<int16_t> click = Sine(0.3f, 880, 22050 * 5);
  m.Play(hum.data(), int(hum.size()), true, 1, false);
  m.Play(click.data(), int(click.size()), false, 1, false);  // a one-shot effect is not ducked
  std::vector<int16_t> before = Render(m, 11025);
  m.Play(words.data(), int(words.size()), false, 1, true);
  std::vector<int16_t> during = Render(m, 22050);
  std::vector<int16_t> after = Render(m, 44100);  // the loops take a second to come back

  auto level = [](const std::vector<int16_t>& s, size_t from, size_t to) { return Rms(s, from, to); };
  const double steady = level(before, 4000, 11025);
  // the hum alone in the quarter second before the words: sum of two tones
  const double ducked = level(during, 11025, 22050);
  const double back = level(after, 33075, 44100);
  const double hum0 = 0.3 / std::sqrt(2.0), click0 = 0.3 / std::sqrt(2.0);
  EXPECT_NEAR(steady, std::hypot(hum0, click0), 0.01);
  EXPECT_NEAR(ducked, std::hypot(hum0 * SoundMix::kDuck, click0), 0.01);
  EXPECT_NEAR(back, std::hypot(hum0, click0), 0.01);
}

TEST(SoundMix, TheSpokenLinesAreTheOnesTheVoiceRecords) {
  // every line the English catalogue speaks is known to the mix as speech
  // (in any language's folder), and nothing else
  std::ifstream in(fs::path(RR_TEST_DATA).parent_path().parent_path() / "assets/lang/en.json");
  ASSERT_TRUE(in) << "assets/lang/en.json";
  nlohmann::json en = nlohmann::json::parse(in);
  int lines = 0;
  for (auto& [name, text] : en["spoken"].items()) {
    ++lines;
    EXPECT_TRUE(IsSpokenClip(name)) << name;
    EXPECT_TRUE(IsSpokenClip("fr/" + name)) << name;
  }
  EXPECT_GE(lines, 10);
  for (const char* notSpoken : {"WoohSound", "Call911", "Music_Menu", "BoyCrySound", ""})
    EXPECT_FALSE(IsSpokenClip(notSpoken)) << notSpoken;
}

// ------------------------------------------------------------ the clips as made

// 16-bit mono WAV samples, or empty.
std::vector<int16_t> ReadWav(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 44) return {};
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    std::string id(&bytes[at], 4);
    uint32_t size;
    std::memcpy(&size, &bytes[at + 4], 4);
    if (id == "data") {
      size = uint32_t(std::min<size_t>(size, bytes.size() - at - 8));
      std::vector<int16_t> s(size / 2);
      std::memcpy(s.data(), &bytes[at + 8], s.size() * 2);
      return s;
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

// How loud a clip sounds: the level of its sounding parts (quiet tails left
// out, 20 ms windows), without the deep bass small speakers do not play.
double LoudnessDb(const std::vector<int16_t>& s) {
  std::vector<double> x(s.size());
  const double a = 1 / (1 + 2 * M_PI * 180 / 22050.0);  // 180 Hz high-pass, twice
  for (int pass = 0; pass < 2; ++pass) {
    double prevIn = 0, prevOut = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      double in = pass == 0 ? s[i] / 32768.0 : x[i];
      prevOut = a * (prevOut + in - prevIn);
      prevIn = in;
      x[i] = prevOut;
    }
  }
  std::vector<double> windows;
  for (size_t i = 0; i < x.size(); i += 441) {
    double sum = 0;
    size_t end = std::min(x.size(), i + 441);
    for (size_t j = i; j < end; ++j) sum += x[j] * x[j];
    windows.push_back(sum / double(end - i));
  }
  double top = 0;
  for (double w : windows) top = std::max(top, w);
  double sum = 0;
  int n = 0;
  for (double w : windows)
    if (w >= top * 1e-3) sum += w, ++n;
  return n ? 10 * std::log10(sum / n + 1e-12) : -120;
}

TEST(SoundLevels, NoClipIsLouderThanTheQuietestSpokenLine) {
  const fs::path dir = fs::path(RR_GEN_DIR).parent_path() / "sounds-wav";
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  double quietestLine = 0;
  std::string quietestName;
  std::vector<std::pair<std::string, double>> others;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".wav") continue;
    const std::string name = e.path().stem().string();
    std::vector<int16_t> s = ReadWav(e.path());
    ASSERT_FALSE(s.empty()) << name;
    const double db = LoudnessDb(s);
    if (IsSpokenClip(name)) {
      if (quietestName.empty() || db < quietestLine) quietestLine = db, quietestName = name;
    } else {
      others.push_back({name, db});
    }
  }
  ASSERT_FALSE(quietestName.empty());
  ASSERT_GT(others.size(), 50u);
  for (const auto& [name, db] : others)
    EXPECT_LE(db, quietestLine) << name << " at " << db << " dB is louder than " << quietestName << " at "
                                << quietestLine << " dB";
}

// ------------------------------------------------------------ the washing, recorded

void WriteWav(const fs::path& p, const std::vector<int16_t>& s, int rate) {
  std::ofstream f(p, std::ios::binary);
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = uint32_t(s.size() * 2);
  f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(uint32_t(rate));
  u32(uint32_t(rate * 2)), u16(2), u16(16), f.write("data", 4), u32(bytes);
  f.write(reinterpret_cast<const char*>(s.data()), std::streamsize(bytes));
}

class WashingMix : public rrtest::GameSceneTest {};

TEST_F(WashingMix, TheWashingMixedOfflineHasNoClippedSample) {
  MixerBackend mixer(MixerBackend::Output::Offline);
  ASSERT_TRUE(mixer.ok()) << "SDL's dummy sound driver";
  ASSERT_EQ(mixer.mix().channels(), 1);
  Audio::SetBackend(&mixer);

  auto go = std::make_unique<GameObject>("AutoPlayer");
  go->Add<Player>();
  World::Get().DontDestroyOnLoad(World::Get().Instantiate(std::move(go)));
  World::Get().onSceneStarted.push_back([](const std::string& s) {
    if (Player::instance) Player::instance->SceneStarted(s);
  });
  auto& gm = game::GameManager::Instance();
  gm.SelectedLevel = 1;
  gm.MakingWork = false;
  gm.CleaningWork = true;
  World::Get().LoadSceneNow("5.AmbulanceWorkingScene");

  // Each frame of the game, a frame's worth of the mix (22050 / 60).
  const int rate = mixer.mix().rate();
  std::vector<int16_t> recording;
  recording.reserve(size_t(rate) * 200);
  long frames = 0, written = 0;
  for (int f = 0; f < 60 * 300 && World::Get().activeSceneName() == "5.AmbulanceWorkingScene"; ++f) {
    StepFrames(1);
    ++frames;
    const long due = frames * rate / 60;
    recording.resize(size_t(due));
    mixer.Render(recording.data() + written, int(due - written));
    written = due;
  }
  Audio::SetBackend(nullptr);
  EXPECT_EQ(World::Get().activeSceneName(), "LoadingMenu") << "the washing did not finish";
  EXPECT_GT(recording.size(), size_t(rate) * 30);

  long full = 0;
  int peak = 0;
  for (int16_t s : recording) {
    if (s >= 32767 || s <= -32767) ++full;
    peak = std::max(peak, std::abs(int(s)));
  }
  WriteWav(fs::path(RR_GEN_DIR).parent_path() / "washing-mix.wav", recording, rate);
  EXPECT_EQ(full, 0) << "samples at full scale; peak " << peak;
  EXPECT_EQ(mixer.mix().clipped(), 0);
  EXPECT_GT(peak, 32767 / 8) << "the washing was heard at all";
}

}  // namespace
