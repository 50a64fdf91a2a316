// The language catalogues: the family's locale picks the language (English
// where nothing matches), a catalogue that is not one is refused with its
// file named and the language stays, and texts on screen follow a change.
#include <cstdio>

#include "engine/components.h"
#include "engine/lang.h"
#include "support.h"

using namespace rr;

namespace {

TEST(Lang, TheLocalePicksTheLanguage) {
  const std::vector<std::string> shipped = {"en", "es", "it"};
  struct Case {
    std::vector<std::string> preferred;
    const char* want;
  };
  const Case cases[] = {
      {{"es_ES.UTF-8"}, "es"},         {{"it-IT"}, "it"},          {{"es_MX", "en_US"}, "es"},
      {{"pt_BR", "it_CH"}, "it"},      {{"de_DE", "fr"}, "en"},    {{"C.UTF-8", "es"}, "es"},
      {{"POSIX"}, "en"},               {{}, "en"},                 {{"ES"}, "es"},
      {{"en_GB", "es_ES"}, "en"},      {{"it@euro"}, "it"},        {{""}, "en"},
  };
  for (const Case& c : cases) {
    std::string all;
    for (auto& p : c.preferred) all += p + " ";
    EXPECT_EQ(Lang::Pick(c.preferred, shipped), c.want) << all;
  }
}

class LangTest : public rrtest::EngineTest {
 protected:
  void TearDown() override {
    Assets::dataDir = saved_;
    Lang::Reset();
    EngineTest::TearDown();
  }
  void Write(const std::string& code, const std::string& json) {
    std::filesystem::create_directories(dir_ + "/lang");
    FILE* f = std::fopen((dir_ + "/lang/" + code + ".json").c_str(), "w");
    std::fputs(json.c_str(), f);
    std::fclose(f);
  }
  void UseDir() {
    Lang::Reset();
    Assets::dataDir = dir_;
  }
  std::string saved_ = Assets::dataDir;
  std::string dir_ = rrtest::TempDir("lang");
};

TEST_F(LangTest, ABrokenCatalogueIsRefusedAndTheLanguageStays) {
  Write("en", R"({"name": "English", "texts": {"hi": "Hello", "bye": "Bye"}, "spoken": {"CoolSound": "Cool!"}})");
  Write("es", R"({"name": "Español", "texts": {"hi": "Hola"}, "spoken": {"CoolSound": "¡Genial!"}})");
  Write("xx", R"({"name": "Broken", "texts": {"hi": 5}, "spoken": {}})");
  Write("yy", R"({"texts": {}, "spoken": {}})");
  Write("zz", "not json");
  UseDir();
  ASSERT_TRUE(Lang::Use("es"));
  for (const char* bad : {"xx", "yy", "zz", "qq", "../en", "E"}) {
    SCOPED_TRACE(bad);
    App::logLines.clear();
    EXPECT_FALSE(Lang::Use(bad));
    EXPECT_EQ(Lang::code(), "es");
    EXPECT_FALSE(App::logLines.empty());
    if (std::string(bad) == "xx") {
      EXPECT_TRUE(Logged("xx.json")) << "the file is named";
    }
  }
  // A text Spanish lacks is English's; a key nobody has shows as itself.
  EXPECT_EQ(Lang::Text("hi"), "Hola");
  EXPECT_EQ(Lang::Text("bye"), "Bye");
  EXPECT_EQ(Lang::Text("nothing"), "nothing");
  // The spoken line is the language's own file.
  EXPECT_TRUE(Lang::Spoken("CoolSound"));
  EXPECT_NE(Assets::ClipPath("CoolSound").find("/sounds/es/CoolSound.ogg"), std::string::npos);
  EXPECT_EQ(Assets::ClipPath("buttonClick").find("/es/"), std::string::npos);
  std::vector<std::string> all = Lang::Available();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), "en");
}

TEST_F(LangTest, TextsOnScreenFollowAChangeOfLanguage) {
  Write("en", R"({"name": "English", "texts": {"hi": "Hello"}, "spoken": {}})");
  Write("it", R"({"name": "Italiano", "texts": {"hi": "Ciao"}, "spoken": {}})");
  UseDir();
  Lang::Use("en");
  LoadText(R"({"name": "t", "objects": [{"name": "Canvas", "canvas": {}, "children": [
    {"name": "Hi", "rect": {"size": [400, 80]}, "text": {"key": "hi"}},
    {"name": "Own", "rect": {"size": [400, 80]}, "text": {"text": "42"}}]}]})");
  EXPECT_EQ(Find("Canvas/Hi")->Get<Text>()->text, "Hello");
  ASSERT_TRUE(Lang::Use("it"));
  EXPECT_EQ(Find("Canvas/Hi")->Get<Text>()->text, "Ciao");
  EXPECT_EQ(Find("Canvas/Own")->Get<Text>()->text, "42");
  // A key no catalogue has is an error of the scene file, named.
  EXPECT_THROW(SceneLoader::LoadText(R"({"name": "t", "objects": [{"name": "Canvas", "canvas": {}, "children": [
    {"name": "Bad", "rect": {"size": [400, 80]}, "text": {"key": "nope"}}]}]})", "bad.json"), SceneError);
}

}  // namespace
