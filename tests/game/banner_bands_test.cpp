// Banners never cover play: every scene, played by the built-in player under
// the test ads on a 4:3, a 16:9, a 20:9 and a 22:9 screen, never shows a banner over
// something a finger can work, over a tick, a loading bar or the title, or
// over a place the hint hand points at or carries to; between two scenes at
// most two ads show.
#include <algorithm>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "draggable/PauseHint.h"
#include "engine/components.h"
#include "engine/layout.h"
#include "engine/loader.h"
#include "engine/player.h"
#include "engine/render.h"
#include "shell/BackKey.h"
#include "shell/GameManager.h"
#include "shell/LoadingMenuScene.h"
#include "scenes_under_ads.h"
#include "shell/ParentalGate.h"
#include "touch_probe.h"

using namespace rr;
using namespace adstest;

namespace {

// What a finger on this drawn object would work: the nearest object from it
// upwards that takes touches, when switched on (a button that is off works
// nothing). A dim behind a popup takes every touch around it: not play.
const GameObject* Works(const GameObject* hit) {
  const GameObject* g = rrtest::WorkedBy(hit);
  return g && (g->name() == "Dim" || g->name() == "TouchGuard") ? nullptr : g;
}

// What a child watches: the ticks of done steps, the loading bars, the
// game's title, the workshop's tool bar.
bool Watched(const GameObject* o) {
  const std::string& n = o->name();
  return n.rfind("Tick", 0) == 0 || n == "BarFrame" || n == "BarFill" || n == "Logo" || n == "ToolselectionBar";
}

class BannerBands : public adstest::ScenesUnderAds {
 protected:
  void SetUp() override {
    pacing = "families";
    ScenesUnderAds::SetUp();
  }
  // What is wrong now: each banner over something of the scene.
  std::vector<std::string> Covered() {
    std::vector<std::string> out;
    std::vector<GameObject*> banners = ShownBanners();
    if (banners.empty()) return out;
    // What the frame draws that a finger works, and the ticks.
    struct Thing {
      std::string what;
      Box box;
    };
    std::vector<Thing> things;
    DrawList list;
    list.Build();
    for (const DrawCmd& d : list.cmds) {
      if (InTestAds(d.obj)) continue;
      Box b = CmdBox(d);
      if (!HasArea(b)) continue;
      if (Watched(d.obj)) {
        if (d.color.a > 0.01f) things.push_back({d.obj->path(), b});
      } else if (d.raycast)
        if (const GameObject* w = Works(d.obj)) things.push_back({w->path(), b});
    }
    // Where the hint hand would point and carry to now.
    GameObject* dest = nullptr;
    for (game::HintTarget* t : game::HintTarget::all())
      if (t->gameObject()->activeInHierarchy() && t->Ready(dest)) {
        things.push_back({"the hint target " + t->gameObject()->path(), WorldBox(t->gameObject())});
        if (dest) things.push_back({"the hint place " + dest->path(), WorldBox(dest)});
      }
    for (GameObject* b : banners) {
      Box bb = WorldBox(b);
      for (const Thing& t : things)
        if (HasArea(t.box) && bb.Meets(t.box)) out.push_back(b->name() + " over " + t.what);
    }
    return out;
  }
};

TEST_F(BannerBands, NoShownBannerCoversAnythingToTouchATickOrAHintTargetInAnySceneAtAnyShape) {
  const Shape shapes[] = {{"4:3", 1440, 1080}, {"16:9", 1920, 1080}, {"20:9", 2400, 1080}, {"22:9", 2640, 1080}};
  for (const SceneCase& c : kScenes)
    for (const Shape& s : shapes) {
      SCOPED_TRACE(std::string(c.scene) + (c.washing ? " (washing)" : "") + " at " + s.name);
      Start(c, s);
      std::vector<std::string> found;
      bool sawBanner = false;
      for (int i = 0; i < 4 * 150 && World::Get().activeSceneName() == c.scene; ++i) {
        StepSeconds(0.25f);
        if (World::Get().activeSceneName() != c.scene) break;
        sawBanner = sawBanner || !ShownBanners().empty();
        // Between two scenes: the medium rectangle and one banner at most.
        if (std::string(c.scene) == "LoadingMenu") {
          EXPECT_LE(ShownBanners().size(), 2u) << "at " << Time::time << " s";
        }
        for (const std::string& f : Covered())
          if (std::find(found.begin(), found.end(), f) == found.end()) found.push_back(f);
      }
      // The splash is the game's title card: no banner on it.
      EXPECT_EQ(sawBanner, std::string(c.scene) != "1.SplashScene");
      for (const std::string& f : found) ADD_FAILURE() << f;
    }
}

// The settings popup opened by a finger on its button: the medium rectangle
// stands beside it, on every shape.
TEST_F(BannerBands, TheMediumRectangleStandsBesideTheSettingsPopup) {
  const Shape shapes[] = {{"4:3", 1440, 1080}, {"16:9", 1920, 1080}, {"20:9", 2400, 1080}};
  const SceneCase scenes[] = {{"4.LevelSelection", 1, false},
                              {"5.AmbulanceWorkingScene", 1, true},
                              {"6.PetrolPumpScene", 1, false},
                              {"Level2", 2, false},
                              {"8.Level1ClinicsScene", 1, false}};
  for (const SceneCase& c : scenes)
    for (const Shape& s : shapes) {
      SCOPED_TRACE(std::string(c.scene) + " at " + s.name);
      Start(c, s);
      Player::instance->gameObject()->SetActive(false);  // a child's own finger here
      StepSeconds(2);
      game::BackKey* key = nullptr;
      for (GameObject* r : World::Get().roots())
        if (auto* k = r->Get<game::BackKey>()) key = k;
      ASSERT_TRUE(key && key->Press);
      Tap(key->Press->gameObject()->path());
      StepSeconds(1);
      GameObject* panel = Find("Canvas/SettingsPopup/Panel");
      ASSERT_TRUE(panel && panel->activeInHierarchy());
      std::vector<GameObject*> shown = ShownBanners();
      ASSERT_EQ(shown.size(), 2u) << "the medium rectangle and the bottom banner";
      for (GameObject* b : shown) EXPECT_FALSE(WorldBox(b).Meets(WorldBox(panel))) << b->name();
      if (std::string(c.scene) == "5.AmbulanceWorkingScene") Shot(std::string("settings_") + s.name);
    }
}

// While the grown-ups' gate asks, no ad shows at all; they come back after.
TEST_F(BannerBands, NoAdShowsWhileTheGrownUpsGateAsks) {
  for (const Shape& s : {Shape{"16:9", 1920, 1080}, Shape{"4:3", 1440, 1080}}) {
    SCOPED_TRACE(s.name);
    Start({"2.MainMenuScene", 1, false}, s);
    Player::instance->gameObject()->SetActive(false);
    StepSeconds(2);
    ASSERT_EQ(ShownBanners().size(), 2u);
    Tap("Canvas/ParentsButton");
    StepSeconds(0.5f);
    ASSERT_TRUE(game::ParentalGate::Instance && game::ParentalGate::Instance->showing());
    EXPECT_TRUE(ShownBanners().empty());
    Shot(std::string("gate_") + s.name);
    // A step asking for an interstitial meanwhile.
    game::AdsManager::Instance->Show_Ad_Inter(nullptr, false);
    StepSeconds(3);
    EXPECT_TRUE(ShownBanners().empty());
    EXPECT_FALSE(net->fullScreenShowing());
    Tap("Canvas/ParentalGate/Shown/Panel/CloseButton");
    StepSeconds(0.5f);
    EXPECT_EQ(ShownBanners().size(), 2u);
  }
}

}  // namespace
