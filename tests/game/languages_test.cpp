// The game in the family's language: English, Spanish and Italian ship, each
// with every spoken line recorded; the stored choice, else the device's
// locale, picks the language; the corner's language button changes every
// text on screen and the gate's words at once and keeps the choice.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "engine/components.h"
#include "engine/lang.h"
#include "shell/Language.h"
#include "shell/ParentalGate.h"
#include "shell/PlayClock.h"
#include "grown_up.h"
#include "support.h"

using namespace rr;

namespace {

class Languages : public rrtest::GrownUpTest {
 public:
  void SetUp() override {
    GrownUpTest::SetUp();
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* was = std::getenv(v);
      saved_.push_back({v, was ? was : ""});
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (auto& [k, v] : saved_)
      if (v.empty()) unsetenv(k.c_str());
      else setenv(k.c_str(), v.c_str(), 1);
    Lang::Use("en");
    GrownUpTest::TearDown();
  }
  std::string TextAt(const std::string& path) { return Find(path)->Get<Text>()->text; }
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(Languages, EveryShippedLanguageHasEveryLineRecorded) {
  std::vector<std::string> all = Lang::Available();
  EXPECT_EQ(all, (std::vector<std::string>{"en", "es", "it"}));
  for (const std::string& code : all) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(Lang::Use(code));
    EXPECT_FALSE(Lang::current().spoken.empty());
    for (auto& [clip, line] : Lang::current().spoken) {
      EXPECT_NE(Assets::ClipPath(clip).find("/sounds/" + code + "/"), std::string::npos) << clip;
      EXPECT_TRUE(Assets::ClipExists(clip)) << Assets::ClipPath(clip);
    }
  }
}

TEST_F(Languages, TheStoredChoiceElseTheLocalePicksTheLanguage) {
  struct Case {
    const char* stored;
    const char* lang;
    const char* want;
  };
  const Case cases[] = {
      {"", "es_ES.UTF-8", "es"}, {"", "it_IT.UTF-8", "it"}, {"", "de_DE.UTF-8", "en"}, {"", "C.UTF-8", "en"},
      {"it", "es_ES.UTF-8", "it"}, {"en", "it_IT", "en"},   {"fr", "es_MX", "es"},       {"../x", "it", "it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.lang);
    if (*c.stored) Settings::SetString("Language", c.stored);
    else Settings::Remove("Language");
    setenv("LANG", c.lang, 1);
    game::UseFamilyLanguage();
    EXPECT_EQ(Lang::code(), c.want);
  }
}

TEST_F(Languages, TheCornersButtonChangesEveryTextOnScreenAndTheGatesWords) {
  Lang::Use("en");
  World::Get().LoadSceneNow("2.MainMenuScene");
  StepFrames(1);
  const std::string gate = kGate, corner = "Canvas/ParentsCorner/Shown/Panel/";
  // The gate asks in the language of the moment, in words a grown-up reads there.
  auto passGate = [&] {
    Tap("Canvas/ParentsButton");
    EXPECT_EQ(GateNumber().find('?'), std::string::npos) << Lang::code();
    AnswerGate();
  };
  passGate();
  struct Step {
    const char* code;
    const char* title;
    const char* ask;
    const char* exit;
    const char* language;
  };
  const Step steps[] = {
      {"es", "Para adultos", "Adultos: toquen el número", "¿Salir del juego?", "Español"},
      {"it", "Per gli adulti", "Adulti: toccate il numero", "Uscire dal gioco?", "Italiano"},
      {"en", "For grown-ups", "Grown-ups: tap the number", "Leave the game?", "English"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.code);
    Tap(corner + "LanguageButton");
    EXPECT_EQ(Lang::code(), s.code);
    EXPECT_EQ(Settings::GetString("Language"), s.code);
    EXPECT_EQ(TextAt(corner + "Title"), s.title);
    EXPECT_EQ(TextAt(corner + "LanguageButton/Name"), s.language);
    EXPECT_EQ(TextAt("Canvas/ExitPanel/Panel/Ask"), s.exit);
    EXPECT_EQ(TextAt(gate + "/Panel/Ask"), s.ask);
    EXPECT_EQ(TextAt(corner + "Today").find("{0}"), std::string::npos);
    Tap(corner + "CloseButton");
    passGate();
    ASSERT_TRUE(Find("Canvas/ParentsCorner/Shown")->activeInHierarchy()) << s.code;
  }
}

// What fails the build: the shipped catalogues pass; a copy of them with one
// fault each is caught, named by file and key.
TEST(Catalogues, AMissingKeyInAnyCatalogueIsCaughtByFileAndKey) {
  EXPECT_EQ(game::CheckCatalogues(Assets::dataDir), std::vector<std::string>{});
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    const char* file;  // under the copy
    std::function<void(nlohmann::json&)> change;
    const char* said;
  };
  const Case cases[] = {
      {"a text missing in Spanish", "lang/es.json", [](nlohmann::json& j) { j["texts"].erase("corner.reset"); },
       "es.json: text \"corner.reset\" is missing"},
      {"a spoken line missing in Italian", "lang/it.json", [](nlohmann::json& j) { j["spoken"].erase("CoolSound"); },
       "it.json: spoken line \"CoolSound\" is missing"},
      {"a key only Spanish has", "lang/es.json", [](nlohmann::json& j) { j["texts"]["extra"] = "Extra"; },
       "es.json: text \"extra\" is not in English's catalogue"},
      {"a key a prefab shows that English lacks", "lang/en.json", [](nlohmann::json& j) { j["texts"].erase("gate.ask"); },
       "en.json: no text \"gate.ask\" (the game shows it)"},
      {"a key the code shows that English lacks", "lang/en.json", [](nlohmann::json& j) { j["texts"].erase("gate.digit7"); },
       "en.json: no text \"gate.digit7\" (the game shows it)"},
      {"a line that is not text", "lang/it.json", [](nlohmann::json& j) { j["texts"]["exit.ask"] = 3; },
       "it.json: texts \"exit.ask\" is not a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string copy = rrtest::TempDir("catalogues");
    for (const char* folder : {"lang", "scenes", "prefabs"})
      fs::copy(fs::path(Assets::dataDir) / folder, fs::path(copy) / folder, fs::copy_options::recursive);
    fs::path file = fs::path(copy) / c.file;
    nlohmann::json j = nlohmann::json::parse(std::ifstream(file));
    c.change(j);
    std::ofstream(file) << j.dump(1);
    std::vector<std::string> said = game::CheckCatalogues(copy);
    ASSERT_FALSE(said.empty());
    bool found = false;
    for (const std::string& line : said) found = found || line.find(c.said) != std::string::npos;
    EXPECT_TRUE(found) << said.front();
    fs::remove_all(copy);
  }
}

}  // namespace
