// Gentle for a small child: nothing in any scene flashes more than three
// times a second. Every scene file is loaded as the game loads it, and every
// looped or played change of brightness is measured from its keys: an alpha
// that rises and falls, an object switched on and off, an alpha tween that
// loops. Between one flash and the next there
// is always at least a third of a second.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/components.h"
#include "engine/loader.h"
#include "engine/world.h"
#include "game_fixture.h"

using namespace rr;

namespace {

constexpr float kShortest = 1.f / 3.f;  // seconds between two flashes

std::vector<std::string> SceneNames() {
  std::vector<std::string> names;
  Assets::Locate(nullptr);
  for (auto& e : std::filesystem::directory_iterator(std::filesystem::path(Assets::dataDir) / "scenes"))
    if (e.path().extension() == ".json" && e.path().stem() != "index") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// When a track flashes: the tops of an alpha that falls by a quarter or more
// on both sides (a flat top counts once), or each time an object is switched
// on again. Swapping pictures is not measured: the poses of a walk or a
// flicker are the same brightness.
std::vector<float> FlashTimes(const AnimTrack& t) {
  std::vector<float> at;
  const auto& k = t.keys;
  if (t.prop == AnimTrack::Prop::Alpha) {
    for (size_t i = 0; i < k.size(); ++i) {
      if (i > 0 && k[i - 1].v[0] == k[i].v[0]) continue;
      float before = 1e9f, after = 1e9f;
      for (size_t j = i; j-- > 0 && k[j].v[0] <= k[i].v[0];) before = std::min(before, k[j].v[0]);
      for (size_t j = i + 1; j < k.size() && k[j].v[0] <= k[i].v[0]; ++j) after = std::min(after, k[j].v[0]);
      if (before < 1e9f && after < 1e9f && k[i].v[0] - before >= 0.25f && k[i].v[0] - after >= 0.25f) at.push_back(k[i].t);
    }
  } else if (t.prop == AnimTrack::Prop::Active) {
    for (size_t i = 1; i < k.size(); ++i)
      if (k[i].v[0] > 0.5f && k[i - 1].v[0] <= 0.5f) at.push_back(k[i].t);
  }
  return at;
}

// The shortest time between two flashes of a clip (a looped clip flashes again one length later).
float ShortestGap(const AnimClip& c, bool looped) {
  float shortest = 1e9f;
  for (AnimTrack t : c.tracks) {
    // Looped, the keys play three times over, one length apart.
    if (looped && c.length > 0) {
      std::vector<AnimKey> once;
      for (const AnimKey& k : t.keys)
        if (k.t < c.length) once.push_back(k);
      t.keys.clear();
      for (int n = 0; n < 3; ++n)
        for (AnimKey k : once) {
          k.t += float(n) * c.length;
          t.keys.push_back(k);
        }
    }
    std::vector<float> at = FlashTimes(t);
    for (size_t i = 1; i < at.size(); ++i) shortest = std::min(shortest, at[i] - at[i - 1]);
  }
  return shortest;
}

void Walk(GameObject* o, const std::function<void(GameObject*)>& fn) {
  fn(o);
  for (GameObject* k : o->children()) Walk(k, fn);
}

class GentleScenes : public rrtest::GameSceneTest {};

TEST_F(GentleScenes, NothingFlashesMoreThanThreeTimesASecond) {
  World::Get().sceneFactory = [](const std::string& name) { return SceneLoader::LoadFile(name); };
  std::vector<std::string> names = SceneNames();
  ASSERT_GE(names.size(), 17u);
  int measured = 0;
  for (const std::string& scene : names) {
    SCOPED_TRACE(scene);
    World::Get().LoadSceneNow(scene);
    for (GameObject* root : World::Get().roots())
      Walk(root, [&](GameObject* o) {
        if (auto* a = o->Get<OnOffAnimation>()) {
          ++measured;
          EXPECT_GE(ShortestGap(a->clip, true), kShortest) << o->path();
        }
        if (auto* a = o->Get<Animator>())
          for (const AnimClip& c : a->clips) {
            ++measured;
            EXPECT_GE(ShortestGap(c, c.loop), kShortest) << o->path() << " clip " << c.name;
          }
        if (auto* p = o->Get<TweenPresets>())
          for (const auto& t : p->presets)
            if (t.prop == TweenProp::Alpha && t.loops != 0 && t.loops != 1) {
              ++measured;
              float gap = t.loopType == LoopType::Yoyo ? 2 * t.duration : t.duration;
              EXPECT_GE(gap, kShortest) << o->path() << " tween " << t.id;
            }
      });
  }
  EXPECT_GT(measured, 50);
}

}  // namespace
