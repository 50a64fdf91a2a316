// rr-synth: renders every sound clip of the game into a folder of WAV files
// (16-bit mono, 22050 Hz), one file per clip, named after the clip.
//
//   rr-synth OUTDIR        write all clips
//   rr-synth -v OUTDIR     ... and print length, peak, loudness and loop seam per clip
//   rr-synth --list        print the clip table (name, kind, description)
//
// Effects are levelled to the same loudness (peak at most -3 dBFS), a few dB
// under the spoken lines so that a voice is never drowned; the menu music
// sits about 8 dB below them. Every noise source has a fixed seed, so
// the output is identical from run to run.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "clips.h"

using namespace syn;

namespace {

// Loudness is measured without the deep bass (see measure()).
constexpr double kEffectPeakDb = -3, kEffectLoudDb = -21, kEffectLimitDb = 4;
constexpr double kMusicPeakDb = -15, kMusicLoudDb = -29;

const char* kind_name(ClipKind k) {
  switch (k) {
    case ClipKind::OneShot: return "one-shot";
    case ClipKind::Loop: return "loop";
    case ClipKind::Music: return "music loop";
  }
  return "?";
}

Table all_clips() {
  Table t;
  add_ui(t);
  add_effects(t);
  add_vehicles(t);
  add_loops(t);
  add_music(t);
  return t;
}

// Takes out the rumble no speaker of ours plays, levels the clip and makes
// sure a one-shot starts and ends in silence.
void finish(const Clip& c, Buf& b) {
  bool music = c.kind == ClipKind::Music;
  auto level = [music](Buf& x) {
    if (music) normalise(x, kMusicPeakDb, kMusicLoudDb);
    else normalise(x, kEffectPeakDb, kEffectLoudDb, kEffectLimitDb);
  };
  if (c.kind != ClipKind::OneShot) {
    // a loop is filtered and levelled as if it were repeating: no seam
    b = circular(b, [&](Buf& x) {
      highpass(x, 45);
      level(x);
    });
    start_at_zero(b, music ? 0.01 : 0);
    return;
  }
  highpass(b, 45);
  // trim the silent tail, keep a short breath after the sound
  size_t end = b.size();
  Level l = measure(b);
  while (end > 0 && std::abs(b[end - 1]) < l.peak * 1e-3) --end;
  b.resize(std::min(b.size(), end + size_t(samples(0.01))));
  fades(b, 0.0005, std::min(0.006, seconds(b) * 0.2));
  level(b);
}

}  // namespace

int main(int argc, char** argv) {
  bool verbose = false;
  const char* out = nullptr;
  Table clips = all_clips();
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-v")) verbose = true;
    else if (!std::strcmp(argv[i], "--list")) {
      for (const Clip& c : clips) std::printf("%s\t%s\t%s\n", c.name.c_str(), kind_name(c.kind), c.what.c_str());
      return 0;
    } else out = argv[i];
  }
  if (!out) {
    std::fprintf(stderr, "usage: rr-synth [-v] OUTDIR | --list\n");
    return 2;
  }

  std::set<std::string> seen;
  for (const Clip& c : clips)
    if (!seen.insert(c.name).second) {
      std::fprintf(stderr, "rr-synth: clip %s is made twice\n", c.name.c_str());
      return 1;
    }

  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  auto start = std::chrono::steady_clock::now();
  int failures = 0;
  double total = 0;
  for (const Clip& c : clips) {
    Buf b = c.make();
    if (b.empty()) {
      std::fprintf(stderr, "rr-synth: clip %s came out empty\n", c.name.c_str());
      ++failures;
      continue;
    }
    finish(c, b);
    std::string path = (std::filesystem::path(out) / (c.name + ".wav")).string();
    if (!write_wav(path, b)) {
      std::fprintf(stderr, "rr-synth: cannot write %s\n", path.c_str());
      ++failures;
      continue;
    }
    if (c.kind != ClipKind::OneShot && seam_jump(b) > 1.0) {
      std::fprintf(stderr, "rr-synth: loop %s clicks where it wraps (%.2f)\n", c.name.c_str(), seam_jump(b));
      ++failures;
    }
    total += seconds(b);
    if (verbose) {
      Level l = measure(b);
      std::printf("%-28s %-10s %6.3f s  peak %6.1f  rms %6.1f  loud %6.1f dB", c.name.c_str(), kind_name(c.kind),
                  seconds(b), 20 * std::log10(l.peak), 20 * std::log10(l.rms), 20 * std::log10(l.loud));
      if (c.kind != ClipKind::OneShot)
        std::printf("  seam %.3f (first %+.4f last %+.4f)", seam_jump(b), b.front(), b.back());
      std::printf("\n");
    }
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("rr-synth: %zu clips, %.1f s of sound, in %.0f ms -> %s\n", clips.size() - size_t(failures), total, ms, out);
  return failures ? 1 : 0;
}
