// The phone in the rescue scenes lights up the emergency number of the
// player's region (911, 112, 999 or 000), from the system locale; the child
// dials it on the real scenes by pressing the lit key each time, and hears
// the number said.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/components.h"
#include "platform/Region.h"
#include "rescue/AccidentLevelScript.h"
#include "rescue/EmergencyNumberPad.h"
#include "shell/GameManager.h"
#include "game_fixture.h"

using namespace rr;

namespace {

// Sets the three locale variables for a test and puts back what was there.
class LocaleEnv {
 public:
  LocaleEnv() {
    for (int i = 0; i < 3; ++i)
      if (const char* v = std::getenv(kVars[i])) saved_[i] = v;
  }
  ~LocaleEnv() {
    for (int i = 0; i < 3; ++i) {
      if (saved_[i]) setenv(kVars[i], saved_[i]->c_str(), 1);
      else unsetenv(kVars[i]);
    }
  }
  void Set(const char* all, const char* messages, const char* lang) {
    const char* v[3] = {all, messages, lang};
    for (int i = 0; i < 3; ++i) {
      if (v[i]) setenv(kVars[i], v[i], 1);
      else unsetenv(kVars[i]);
    }
  }
  static constexpr const char* kVars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

 private:
  std::optional<std::string> saved_[3];
};

TEST(EmergencyNumber, TheRegionOfTheLocaleChoosesTheNumber) {
  struct Case {
    const char* locale;
    const char* region;
    const char* number;
  };
  const Case cases[] = {
      {"en_US.UTF-8", "US", "911"},    {"fr_CA.UTF-8", "CA", "911"},  {"es_MX", "MX", "911"},
      {"en-US", "US", "911"},          {"en_GB.UTF-8", "GB", "999"},  {"cy_GB", "GB", "999"},
      {"en-GB", "GB", "999"},          {"en_AU.UTF-8", "AU", "000"},  {"en_au.utf8", "AU", "000"},
      {"de_DE.UTF-8@euro", "DE", "112"}, {"fr_FR", "FR", "112"},      {"en_IE.UTF-8", "IE", "112"},
      {"sr_RS@latin", "RS", "112"},    {"ja_JP.eucJP", "JP", "112"},  {"zh-Hant-TW", "TW", "112"},
      {"pt-BR", "BR", "112"},          {"en_IN", "IN", "112"},
      // nothing says where: the North American number
      {"", "", "911"},                 {"C", "", "911"},              {"POSIX", "", "911"},
      {"C.UTF-8", "", "911"},          {"en", "", "911"},             {"de", "", "911"},
      {"es-419", "", "911"},           {"_", "", "911"},              {"en_G", "", "911"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(platform::RegionOf(c.locale), c.region);
    EXPECT_EQ(platform::EmergencyNumberFor(c.locale), c.number);
  }
}

TEST(EmergencyNumber, LcAllComesFirstThenLcMessagesThenLang) {
  LocaleEnv env;
  struct Case {
    const char *all, *messages, *lang;
    const char* number;
  };
  const Case cases[] = {
      {"en_GB.UTF-8", "en_AU.UTF-8", "de_DE.UTF-8", "999"},
      {nullptr, "en_AU.UTF-8", "de_DE.UTF-8", "000"},
      {"", "en_AU.UTF-8", "de_DE.UTF-8", "000"},  // set but empty counts as not set
      {nullptr, nullptr, "de_DE.UTF-8", "112"},
      {nullptr, nullptr, "en_CA.UTF-8", "911"},
      {nullptr, nullptr, nullptr, "911"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " / " + (c.messages ? c.messages : "-") + " / " +
                 (c.lang ? c.lang : "-"));
    env.Set(c.all, c.messages, c.lang);
    EXPECT_EQ(platform::EmergencyNumber(), c.number);
  }
}

// ------------------------------------------------------------ on the real scenes

struct Scene {
  int level;
  const char* phone;  // MobilePhone1
};
const Scene kScenes[] = {{1, "Canvas/Phone"},        {2, "Canvas/MobilePhone1"}, {3, "Canvas/MobilePhone1"},
                         {4, "Canvas/MobilePhone1"}, {5, "Canvas/MobilePhone1"}};

class DialPadRegion : public rrtest::GameSceneTest {
 protected:
  bool Shows(GameObject* o) { return o && o->activeInHierarchy(); }
  static int Plays(const std::string& clip) {
    int n = 0;
    for (const AudioEvent& e : Audio::events) n += e.what == "play" && e.clip == clip;
    return n;
  }
  // The digit the child sees on a key.
  static std::string DigitOn(GameObject* key) {
    GameObject* d = key->Find("Digit");
    return d && d->Get<Text>() ? d->Get<Text>()->text : "";
  }
  // What the display shows: every shown text under the display entries.
  std::string Display(game::AccidentLevelScript* c) {
    std::string s;
    std::function<void(GameObject*)> read = [&](GameObject* o) {
      if (!o->activeInHierarchy()) return;
      if (Text* t = o->Get<Text>())
        for (char ch : t->text)
          if (ch != ' ') s += ch;
      for (GameObject* k : o->children()) read(k);
    };
    // left to right: entry 3 is the second digit beside entry 1
    for (int i : {0, 1, 3, 2}) read(c->DialObj[size_t(i)]);
    return s;
  }
};

TEST_F(DialPadRegion, EachRescueLightsTheRegionsNumberKeyByKeyAndSaysIt) {
  LocaleEnv env;
  struct Region {
    const char* lang;
    const char* number;
  };
  const Region regions[] = {{"en_US.UTF-8", "911"}, {"de_DE.UTF-8", "112"}, {"en_GB.UTF-8", "999"}, {"en_AU.UTF-8", "000"}};
  for (const Scene& sc : kScenes) {
    for (const Region& r : regions) {
      SCOPED_TRACE("Level" + std::to_string(sc.level) + " in " + r.lang);
      env.Set(nullptr, nullptr, r.lang);
      game::GameManager::Instance().SelectedLevel = sc.level;
      World::Get().LoadSceneNow("Level" + std::to_string(sc.level));
      Audio::events.clear();
      GameObject* phone = Find(sc.phone);
      ASSERT_TRUE(StepUntil([&] { return Shows(phone); }, 40));
      game::AccidentLevelScript* c = game::AccidentLevelScript::Of(sc.level);
      ASSERT_NE(c, nullptr);
      Tap(sc.phone);
      auto* pad = c->MobilePhone2->Get<game::EmergencyNumberPad>();
      ASSERT_NE(pad, nullptr);
      EXPECT_EQ(pad->number(), r.number);

      // Each press: the lit key shows the next digit and is the one under
      // the finger at its place; a press there dials it.
      std::string dialled;
      for (int press = 0; press < 4; ++press) {
        GameObject* lit = c->AllDialBtns[size_t(press)]->gameObject();
        ASSERT_TRUE(Shows(lit)) << "press " << press + 1;
        EXPECT_EQ(lit->Get<Image>()->color, c->ButtonColors[0]) << "press " << press + 1;
        EXPECT_EQ(lit->Get<Image>()->color.a, 1.f);
        if (press < 3) {
          EXPECT_EQ(DigitOn(lit), std::string(1, r.number[press])) << "press " << press + 1;
        }
        // at its place, a later key waits unseen and an earlier one lies beneath
        for (size_t k = 0; k < 4; ++k) {
          GameObject* other = c->AllDialBtns[k]->gameObject();
          if (other == lit || !Shows(other) || other->anchoredPosition() != lit->anchoredPosition()) continue;
          if (k > size_t(press)) {
            EXPECT_EQ(other->Get<Image>()->color.a, 0.f) << "key " << k + 1 << " is seen at press " << press + 1;
          } else {
            EXPECT_LT(other->siblingIndex(), lit->siblingIndex()) << "key " << k + 1 << " covers press " << press + 1;
          }
        }
        Tap(lit->path());
        EXPECT_EQ(c->Count, std::min(press + 1, 3)) << "press " << press + 1 << " was not taken";
        if (press < 3) dialled = Display(c);
        StepSeconds(0.3f);
      }
      EXPECT_EQ(dialled, r.number);
      EXPECT_EQ(Plays("Sound911Emergency"), 1);
      EXPECT_EQ(Plays(std::string("SayCall") + r.number), 1);
      for (const char* other : {"SayCall911", "SayCall112", "SayCall999", "SayCall000"})
        if (other != "SayCall" + std::string(r.number)) {
          EXPECT_EQ(Plays(other), 0) << other;
        }
    }
  }
}

}  // namespace
