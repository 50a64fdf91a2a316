// Scene files against the behaviour registry: every mistake is a SceneError
// that names the file, the object and the field; a failed load leaves the
// running scene as it was; an empty reference is allowed.
#include <cstdio>
#include <filesystem>
#include <functional>

#include "probes.h"
#include "support.h"

using namespace rr;
using enginetest::FieldProbe;

namespace {

class BindingTest : public rrtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    enginetest::RegisterProbes();
  }
  // A scene whose object under test sits at Canvas/Panel/Box; Canvas/Label
  // carries a text and no image, Canvas/Pic an image.
  static std::string Scene(const std::string& box) {
    return R"({"name": "T", "objects": [
      {"name": "Canvas", "canvas": {}, "children": [
        {"name": "Label", "text": {"text": "hello"}},
        {"name": "Pic", "image": {"color": "#FF0000"}},
        {"name": "Panel", "children": [ )" +
           box + R"( ]} ]} ]})";
  }
  // Load and return the error text ("" when it loaded).
  std::string LoadError(const std::string& json) {
    try {
      LoadText(json);
    } catch (const SceneError& e) {
      return e.what();
    } catch (const std::exception& e) {
      // Anything else would end the game instead of being reported.
      ADD_FAILURE() << "not a SceneError: " << e.what();
      return "?";
    }
    return "";
  }
};

struct BadCase {
  const char* label;
  std::string json;  // the whole scene, or the Box object for Scene()
  bool wholeScene;
  std::vector<std::string> mentions;  // beyond the file name
};

TEST_F(BindingTest, EachMistakeIsASceneErrorNamingFileObjectAndField) {
  const std::string box = "Canvas/Panel/Box";
  const std::vector<BadCase> cases = {
      {"broken JSON", R"({"name": "T", "objects": [ {"name": "Canvas", )", true, {"broken JSON", "line"}},
      {"unknown behaviour type", R"({"name": "Box", "behaviours": [{"type": "NoSuchBehaviour"}]})", false,
       {box, "NoSuchBehaviour"}},
      {"unknown behaviour field", R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "Speeed": 3}]})",
       false, {box, "Speeed", "EngineFieldProbe"}},
      {"unknown object key", R"({"name": "Box", "colour": "#FFFFFF"})", false, {box, "colour"}},
      {"unknown component key", R"({"name": "Box", "image": {"spirte": "ui/tick"}})", false, {box, "image", "spirte"}},
      {"missing object", R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "Target": "Canvas/Nobody"}]})",
       false, {box, "Target", "Canvas/Nobody"}},
      {"missing object in a list",
       R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "List": ["Canvas/Pic", "Canvas/Ghost"]}]})", false,
       {box, "List", "Ghost"}},
      {"wrong component kind",
       R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "Picture": "Canvas/Label"}]})", false,
       {box, "Picture", "Canvas/Label", "Image"}},
      {"wrong component kind in a list",
       R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "Pictures": ["Canvas/Pic", "Canvas/Label"]}]})",
       false, {box, "Pictures", "Canvas/Label", "Image"}},
      {"missing sprite on an image", R"({"name": "Box", "image": {"sprite": "ui/no_such_sprite"}})", false,
       {box, "sprite", "ui/no_such_sprite"}},
      {"missing sprite in a field",
       R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "Icon": "ui/no_such_icon"}]})", false,
       {box, "Icon", "ui/no_such_icon"}},
      {"missing sound on an audio source", R"({"name": "Box", "audio": {"clip": "noSuchClip"}})", false,
       {box, "clip", "noSuchClip"}},
      {"missing sound in a field",
       R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "Click": "noSuchClick"}]})", false,
       {box, "Click", "noSuchClick"}},
      {"wrong kind of value", R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "Count": "three"}]})",
       false, {box, "Count"}},
      {"unknown choice", R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "Choice": "Third"}]})", false,
       {box, "Choice", "Third"}},
      {"button calling an unknown operation",
       R"({"name": "Box", "image": {}, "button": {"onClick": [{"call": "EngineFieldProbe.Nope"}]},
           "behaviours": [{"type": "EngineFieldProbe"}]})",
       false, {box, "onClick", "Nope"}},
      {"button calling an unknown type", R"({"name": "Box", "image": {}, "button": {"onClick": [{"call": "Nobody.Poke"}]}})",
       false, {box, "onClick", "Nobody"}},
      {"tag that is not text", R"({"name": "Box", "tag": 5})", false, {box, "tag"}},
      {"active that is not true or false", R"({"name": "Box", "active": "yes"})", false, {box, "active"}},
      {"hinge joined to a number", R"({"name": "Box", "body": {}, "hinge": {"connected": 7}})", false,
       {box, "hinge", "connected"}},
      {"name that is not text", R"({"name": 12})", false, {"Canvas/Panel", "name"}},
      {"whole number too big for its field",
       R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "Count": 3000000000}]})", false, {box, "Count"}},
      {"number too big for a float", R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "Speed": 1e39}]})",
       false, {box, "Speed"}},
      {"rotation too big for a float", R"({"name": "Box", "rotation": 1e39})", false, {box, "rotation"}},
      {"particle limit beyond what a frame can draw", R"({"name": "Box", "particles": {"max": 1000000}})", false,
       {box, "particles", "max", "5000"}},
      {"particles emitted at a negative rate", R"({"name": "Box", "particles": {"rate": -4}})", false,
       {box, "particles", "rate"}},
      {"burst that is not a whole number", R"({"name": "Box", "particles": {"burst": 2.5}})", false,
       {box, "particles", "burst"}},
      {"sprite name longer than a file name may be",
       R"({"name": "Box", "image": {"sprite": "ui/)" + std::string(300, 'a') + R"("}})", false, {box, "sprite"}},
      {"sound name longer than a file name may be",
       R"({"name": "Box", "audio": {"clip": ")" + std::string(300, 'b') + R"("}})", false, {box, "clip"}},
      {"animator clip that is a number", R"({"name": "Box", "animator": {"clips": [5]}})", false,
       {box, "animator", "clip 0"}},
      {"clip event that is a number",
       R"({"name": "Box", "animator": {"clips": [{"name": "a", "length": 1, "events": [3]}]}})", false,
       {box, "animator", "event 0"}},
      {"object entry that is not an object", R"(7)", false, {"Canvas/Panel", "not a JSON object"}},
      {"preset tween without an id", R"({"name": "Box", "tweens": [{"prop": "scale", "to": [2, 2, 1], "duration": 1}]})",
       false, {box, "tweens", "id"}},
      {"animation key that is not [time, values]",
       R"({"name": "Box", "animator": {"clips": [{"name": "a", "length": 1,
           "tracks": [{"prop": "scale", "keys": [["soon", 1, 1]]}]}]}})",
       false, {box, "animator", "clip 0 \"a\"", "track 0", "key 0"}},
      {"number too big for a double", R"({"name": "Box", "rect": {"pos": [1e999, 430]}})", false,
       {box, "rect.pos[0]", "1e999", "too large", "line"}},
      {"number too big for a double in a behaviour",
       R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "Speed": -2e400}]})", false,
       {box, "behaviours[0].Speed", "too large"}},
      {"hinge joined to its own object", R"({"name": "Box", "body": {}, "hinge": {"connected": "Canvas/Panel/Box"}})",
       false, {box, "hinge", "connected", "own object"}},
      {"hinge joined to an object without a body", R"({"name": "Box", "body": {}, "hinge": {"connected": "Canvas/Pic"}})",
       false, {box, "hinge", "connected", "Canvas/Pic", "no body"}},
      {"hinge on an object without a body",
       R"({"name": "Box", "hinge": {"connected": "Canvas/Panel/Box/Arm"}, "children": [{"name": "Arm", "body": {}}]})",
       false, {box, "hinge", "no body of its own"}},
      {"hinge limits the wrong way round", R"({"name": "Box", "body": {}, "hinge": {"limits": [40, 0]}})", false,
       {box, "hinge", "limits"}},
      {"body without mass", R"({"name": "Box", "body": {"mass": 0}})", false, {box, "body", "mass"}},
      {"body with negative damping", R"({"name": "Box", "body": {"linearDamping": -1}})", false,
       {box, "body", "linearDamping"}},
      {"negative size", R"({"name": "Box", "rect": {"size": [-10, 40]}})", false, {box, "rect", "size", "-10"}},
      {"zero height", R"({"name": "Box", "rect": {"anchor": "stretchx", "size": [0, 0]}})", false, {box, "rect", "size"}},
      {"position far off any screen", R"({"name": "Box", "rect": {"pos": [0, 3e30]}})", false, {box, "rect", "pos"}},
      {"trigger of no size", R"({"name": "Box", "trigger": {"size": [0, 50]}})", false, {box, "trigger", "size"}},
      {"text of size 0", R"({"name": "Box", "text": {"text": "hi", "size": 0}})", false, {box, "text", "size"}},
      {"particles of negative size", R"({"name": "Box", "particles": {"size": -5}})", false, {box, "particles", "size"}},
      {"scale far beyond any screen", R"({"name": "Box", "scale": [1e6, 1]})", false, {box, "scale"}},
      {"text where a position belongs", R"({"name": "Box", "rect": {"pos": ["left", 0]}})", false, {box, "rect", "pos"}},
      {"text where a size belongs", R"({"name": "Box", "trigger": {"size": "big"}})", false, {box, "trigger", "size"}},
      {"text where a text size belongs", R"({"name": "Box", "text": {"text": "hi", "size": "big"}})", false,
       {box, "text", "size"}},
      {"text where an animation value belongs",
       R"({"name": "Box", "animator": {"clips": [{"name": "a", "length": 1,
           "tracks": [{"prop": "scale", "keys": [[0, "big", 1]]}]}]}})",
       false, {box, "track 0", "key 0", "not a number"}},
      {"text where an event time belongs",
       R"({"name": "Box", "animator": {"clips": [{"name": "a", "length": 1, "events": [{"t": "soon"}]}]}})", false,
       {box, "event 0", "\"t\""}},
      {"negative clip length", R"({"name": "Box", "animator": {"clips": [{"name": "a", "length": -1}]}})", false,
       {box, "clip 0", "length"}},
      {"raycaster that is not true or false", R"({"name": "Box", "raycaster": "yes"})", false, {box, "raycaster"}},
      {"behaviour switch that is not true or false",
       R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe", "enabled": "no"}]})", false,
       {box, "EngineFieldProbe", "enabled"}},
      {"unknown text alignment", R"({"name": "Box", "text": {"text": "hi", "align": "middle"}})", false,
       {box, "text", "align", "middle"}},
      {"looping tween too short to ever finish a loop",
       R"({"name": "Box", "tweens": [{"id": "Spin", "prop": "scale", "to": [2, 2, 1], "duration": 1e-30, "loops": -1}]})",
       false, {box, "Spin", "duration"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string msg = LoadError(c.wholeScene ? c.json : Scene(c.json));
    ASSERT_FALSE(msg.empty()) << "the scene loaded";
    EXPECT_NE(msg.find("test.json"), std::string::npos) << msg;
    for (const auto& m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << "no \"" << m << "\" in: " << msg;
  }
}

// Prefabs that include themselves, or a scene that would build more objects
// than any scene needs, are refused with the chain, before they grow.
TEST_F(BindingTest, APrefabLoopOrAHugeSceneIsRefusedBeforeItGrows) {
  std::string dir = rrtest::TempDir("prefabs");
  std::filesystem::create_directories(dir + "/prefabs");
  auto write = [&](const std::string& name, const std::string& text) {
    FILE* f = std::fopen((dir + "/prefabs/" + name + ".json").c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  };
  std::string row = R"({"name": "Row", "children": [)";
  for (int i = 0; i < 200; ++i) row += std::string(i ? "," : "") + R"({"name": "Cell)" + std::to_string(i) + R"("})";
  write("Row", row + "]}");
  std::string wide = R"({"name": "Wide", "children": [)";
  for (int i = 0; i < 200; ++i) wide += std::string(i ? "," : "") + R"({"prefab": "Row"})";
  write("Wide", wide + "]}");
  write("Loop", R"({"name": "Loop", "children": [{"prefab": "Hop"}, {"prefab": "Hop"}, {"prefab": "Hop"}]})");
  write("Huge", R"({"name": "Huge", "children": [{"name": "Wheel", "rect": {"size": [80, 1e999]}}]})");
  write("Hop", R"({"name": "Hop", "children": [{"prefab": "Loop"}, {"prefab": "Loop"}, {"prefab": "Loop"}]})");
  std::string saved = Assets::dataDir;
  Assets::dataDir = dir;
  struct Case {
    const char* prefab;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"Loop", {"includes itself", "Loop -> Hop -> Loop", "Canvas"}},
      {"Wide", {"more than 20000 objects"}},
      {"Huge", {"Huge.json", "line 1", "object \"Huge/Wheel\"", "field \"rect.size[1]\"", "1e999"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    std::string msg = LoadError(std::string(R"({"name": "T", "objects": [{"name": "Canvas", "children": [{"prefab": ")") +
                                c.prefab + R"("}]}]})");
    EXPECT_NE(msg.find("test.json"), std::string::npos) << msg;
    for (const auto& m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << "no \"" << m << "\" in: " << msg;
  }
  Assets::dataDir = saved;
  std::filesystem::remove_all(dir);
}

// Data nested too deep, too many animation keys, tracks, events or clips,
// or a file far bigger than any scene: each refused with where it is, and
// quickly (the reading stays linear in the size of the file, and nothing
// recurses once per level of a deep file).
TEST_F(BindingTest, DeepOrOversizedDataIsRefusedWithItsPlace) {
  auto nested = [](int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
      open += R"({"name": "N)" + std::to_string(i) + R"(", "children": [)";
      close += "]}";
    }
    return R"({"name": "T", "objects": [)" + open + close + "]}";
  };
  auto repeated = [](const std::string& item, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
    return out;
  };
  auto clip = [](const std::string& body) {
    return R"({"name": "T", "objects": [{"name": "Box", "animator": {"clips": [{"name": "a", "length": 1, )" + body +
           "}]}}]}";
  };
  struct Case {
    std::string label, json;
    std::vector<std::string> mentions;  // empty: it loads
  };
  const std::vector<Case> cases = {
      {"64 objects nested", nested(64), {}},
      {"65 objects nested", nested(65), {"N0/N1/N2", "N63", "nested more than 64 deep"}},
      {"1,000 objects nested", nested(1000), {"levels deep", "N0/N1", "children"}},
      {"4,000 objects nested", nested(4000), {"levels deep"}},
      {"100,000 objects nested", nested(100000), {"levels deep"}},
      {"100,000 lists nested", R"({"name": "T", "objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
       {"levels deep", "objects"}},
      {"2,001 keys in a track",
       clip(R"("tracks": [{"prop": "scale", "keys": [)" + repeated("[0, 1, 1]", 2001) + "]}]"),
       {"Box", "track 0", "keys", "2001 keys", "at most 2000"}},
      {"201 tracks in a clip", clip(R"("tracks": [)" + repeated(R"({"prop": "alpha"})", 201) + "]"),
       {"Box", "clip 0", "tracks", "201 tracks"}},
      {"257 events in a clip", clip(R"("events": [)" + repeated(R"({"t": 0})", 257) + "]"),
       {"Box", "clip 0", "events", "257 events"}},
      {"65 clips", R"({"name": "T", "objects": [{"name": "Box", "animator": {"clips": [)" +
                       repeated(R"({"name": "a", "length": 1})", 65) + "]}}]}",
       {"Box", "clips", "65 clips"}},
      {"a file of more than 4 MB",
       R"({"name": "T", "objects": [{"name": "Box", "text": {"text": ")" + std::string(5u << 20, 'a') + R"("}}]})",
       {"larger than 4 MB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string msg = LoadError(c.json);
    if (c.mentions.empty()) {
      EXPECT_EQ(msg, "");
      continue;
    }
    EXPECT_NE(msg.find("test.json"), std::string::npos) << msg.substr(0, 300);
    for (const auto& m : c.mentions) EXPECT_NE(msg.find(m), std::string::npos) << "no \"" << m << "\" in: " << msg.substr(0, 300);
  }
}

TEST_F(BindingTest, AnUnknownSceneNameIsReported) {
  World::Get().sceneFactory = [](const std::string& n) { return SceneLoader::LoadFile(n); };
  for (const char* name : {"NoSuchScene", "../scenes/index", "a/b", ""}) {
    SCOPED_TRACE(name);
    try {
      World::Get().LoadSceneNow(name);
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find("unknown scene"), std::string::npos) << e.what();
    }
  }
}

// Start-up reads the first scene before the window exists: the load of that
// name then uses what was read, and a scene that could not be read is
// reported by the load itself, as any other.
TEST_F(BindingTest, APreparedSceneIsTheOneTheLoadStarts) {
  int reads = 0;
  World::Get().sceneFactory = [&](const std::string& n) {
    ++reads;
    if (n == "Broken") return SceneLoader::LoadText("{\"name\": \"Broken\", \"objects\": [{\"name\": 3}]}", "broken.json");
    return SceneLoader::LoadText(Scene(R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe"}]})"), n + ".json");
  };
  EXPECT_TRUE(World::Get().Prepare("First"));
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(enginetest::Count("Box.Awake"), 0) << "read, not woken";
  World::Get().LoadSceneNow("First");
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(enginetest::Count("Box.Awake"), 1);
  // Used once: the next load of the name reads the file again.
  World::Get().LoadSceneNow("First");
  EXPECT_EQ(reads, 2);
  // Prepared under another name: not used.
  EXPECT_TRUE(World::Get().Prepare("Other"));
  World::Get().LoadSceneNow("First");
  EXPECT_EQ(reads, 4);
  EXPECT_FALSE(World::Get().Prepare("Broken"));
  try {
    World::Get().LoadSceneNow("Broken");
    ADD_FAILURE() << "loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("broken.json"), std::string::npos) << e.what();
  }
}

TEST_F(BindingTest, AFailedLoadKeepsTheRunningScene) {
  LoadText(Scene(R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe"}]})"));
  StepFrames(2);
  auto* probe = Find("Canvas/Panel/Box")->Get<FieldProbe>();
  ASSERT_NE(probe, nullptr);
  int before = probe->updates;
  std::vector<std::string> errors;
  World::Get().onLoadError = [&](const std::string& m) { errors.push_back(m); };
  // The broken scene has a good behaviour in it: it must never wake or run.
  const std::string broken = R"({"name": "Broken", "objects": [
      {"name": "Other", "behaviours": [{"type": "EngineFieldProbe"}]},
      {"name": "Bad", "behaviours": [{"type": "EngineFieldProbe", "Target": "Missing"}]} ]})";
  World::Get().sceneFactory = [&](const std::string& n) {
    if (n == "Broken") return SceneLoader::LoadText(broken, "broken.json");
    return SceneLoader::LoadText(Scene("{\"name\": \"Box\"}"), "test.json");
  };
  // Deferred (the game's way) and at once (start-up's way).
  World::Get().LoadScene("Broken");
  StepFrames(3);
  EXPECT_THROW(World::Get().LoadSceneNow("Broken"), SceneError);
  StepFrames(3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("broken.json"), std::string::npos);
  EXPECT_NE(errors[0].find("Bad"), std::string::npos);
  EXPECT_EQ(World::Get().activeSceneName(), "T");
  EXPECT_EQ(Find("Canvas/Panel/Box")->Get<FieldProbe>(), probe);
  EXPECT_EQ(probe->updates, before + 6);
  EXPECT_EQ(enginetest::Count("Other.Awake"), 0);
  EXPECT_EQ(enginetest::Count("Other.Start"), 0);
  // Nothing of the broken scene is left behind in the world.
  EXPECT_EQ(World::Get().FindBehaviour("EngineFieldProbe"), probe);
}

TEST_F(BindingTest, EmptyReferencesAreAllowedAndEveryFieldBinds) {
  LoadText(Scene(R"({"name": "Box", "behaviours": [{"type": "EngineFieldProbe",
      "Target": null, "List": [null, "Canvas/Pic", "/Canvas/Label"], "Picture": null, "Pictures": [null, "Canvas/Pic"],
      "Icon": null, "Click": null, "Clips": [], "Count": 3, "Speed": 2.5, "Flag": true, "Label": "x",
      "Where": [10, -20], "Choice": "Second"}]})"));
  StepFrames(3);
  auto* p = Find("Canvas/Panel/Box")->Get<FieldProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->updates, 3);  // ran with the empty references, no crash
  EXPECT_EQ(p->Target, nullptr);
  EXPECT_EQ(p->Picture, nullptr);
  ASSERT_EQ(p->List.size(), 3u);
  EXPECT_EQ(p->List[0], nullptr);
  EXPECT_EQ(p->List[1], Find("Canvas/Pic"));
  EXPECT_EQ(p->List[2], Find("Canvas/Label"));
  ASSERT_EQ(p->Pictures.size(), 2u);
  EXPECT_EQ(p->Pictures[0], nullptr);
  EXPECT_EQ(p->Pictures[1], Find("Canvas/Pic")->Get<Image>());
  EXPECT_FALSE(p->Icon.valid());
  EXPECT_FALSE(p->Click.valid());
  EXPECT_EQ(p->Count, 3);
  EXPECT_FLOAT_EQ(p->Speed, 2.5f);
  EXPECT_TRUE(p->Flag);
  EXPECT_EQ(p->Label, "x");
  EXPECT_EQ(p->Where, (Vec2{10, -20}));
  EXPECT_EQ(p->Choice, FieldProbe::Mode::Second);
}

TEST_F(BindingTest, ButtonCallsReachTheirOperationWithTheArgument) {
  LoadText(Scene(R"({"name": "Box", "rect": {"size": [200, 200]}, "image": {},
      "button": {"onClick": [{"call": "EngineFieldProbe.Poke"}, {"call": "EngineFieldProbe.PokeN", "arg": 4},
                             {"call": "EngineFieldProbe.Poke", "target": "/Canvas/Panel/Other"}]},
      "behaviours": [{"type": "EngineFieldProbe"}]},
     {"name": "Other", "behaviours": [{"type": "EngineFieldProbe"}]})"));
  StepFrames(1);
  Tap("Canvas/Panel/Box");
  EXPECT_EQ(enginetest::Count("Box.Poke"), 1);
  EXPECT_EQ(enginetest::Count("Box.Poke4"), 1);
  EXPECT_EQ(enginetest::Count("Other.Poke"), 1);
}

}  // namespace
