// The command line of the built game: a bad flag or value stops it with
// status 2 and one line that says why (values escaped); good ones start it.
#include <algorithm>
#include <fstream>
#include <set>

#include "exe.h"
#include "support.h"

namespace {

using enginetest::RunGame;

class CommandLineTest : public rrtest::EngineTest {};

TEST_F(CommandLineTest, BadFlagsAndValuesExitWithStatusTwoAndOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"headless"}, "unknown option \"headless\""},
      {{"--level"}, "--level needs a value"},
      {{"--level", "0"}, "--level: \"0\""},
      {{"--level", "6"}, "--level: \"6\""},
      {{"--level", "two"}, "--level: \"two\""},
      {{"--level", "2.5"}, "--level: \"2.5\""},
      {{"--level", ""}, "--level: the value is empty"},
      {{"--level", "02"}, "--level: \"02\""},
      {{"--level", "2", "--level", "3"}, "--level is given twice"},
      {{"--headless", "--headless"}, "--headless is given twice"},
      {{"--help", "-h"}, "-h is given twice"},
      {{"--consent", ""}, "--consent: the value is empty"},
      {{"--ads", ""}, "--ads: the value is empty"},
      {{"--ads", "test", "--ads", "none"}, "--ads is given twice"},
      {{"--ads", "none", "--ads-fail", "interstitial"}, "--ads none does not go with --ads-fail"},
      {{"--ads-fail", "interstitial", "--ads", "none"}, "--ads none does not go with --ads-fail"},
      {{"--scene", "Main\nMenu"}, "--scene: \"Main\\nMenu\" is not a scene name"},
      {{"--scene", "\x1b[2J"}, "--scene: \"\\x1b[2J\""},
      {{"--consent", "yes\nplease"}, "--consent: \"yes\\nplease\""},
      {{"\n--x"}, "unknown option \"\\n--x\""},
      {{"--data-dir", std::string(100000, 'd')}, "--data-dir: the value is too long (100000 characters)"},
      {{"--seed", "-4"}, "--seed: \"-4\""},
      {{"--seed", "4294967296"}, "--seed: \"4294967296\""},
      {{"--seconds", "05"}, "--seconds: \"05\""},
      {{"--seconds", "-1"}, "--seconds: \"-1\""},
      {{"--seconds", "soon"}, "--seconds: \"soon\""},
      {{"--seconds", "nan"}, "--seconds: \"nan\""},
      {{"--seconds", "1e400"}, "--seconds: \"1e400\""},
      {{"--seconds", "--headless"}, "--seconds needs a value"},
      {{"--scene", "../etc/passwd"}, "--scene: \"../etc/passwd\" is not a scene name"},
      {{"--scene", "a/b"}, "--scene: \"a/b\""},
      {{"--scene"}, "--scene needs a value"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--washing"}, "--washing goes with --level"},
      {{"--level", "+2"}, "--level: \"+2\""},
      {{"--level", " 2"}, "--level: \" 2\""},
      {{"--level", "2 "}, "--level: \"2 \""},
      {{"--seconds", "0x10"}, "--seconds: \"0x10\""},
      {{"--seconds", "1e-400"}, "--seconds: \"1e-400\""},
      {{"--seconds", "+3"}, "--seconds: \"+3\""},
      {{"--seconds", ".5"}, "--seconds: \".5\""},
      {{"--scene", "index"}, "--scene: \"index\" is not a scene name"},
      {{"--data-dir", ""}, "--data-dir: the value is empty"},
      {{"--screenshot", ""}, "--screenshot: the value is empty"},
      {{"--headless", "--seconds", "1", "--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"--window"}, "--window needs a value"},
      {{"--window", ""}, "--window: the value is empty"},
      {{"--window", "1024"}, "--window: \"1024\" is not a size such as 1024x768"},
      {{"--window", "1024x"}, "--window: \"1024x\""},
      {{"--window", "x768"}, "--window: \"x768\""},
      {{"--window", "1024X768"}, "--window: \"1024X768\""},
      {{"--window", "1024x768x2"}, "--window: \"1024x768x2\""},
      {{"--window", "-1024x768"}, "--window: \"-1024x768\""},
      {{"--window", "1024x0768"}, "--window: \"1024x0768\""},
      {{"--window", "32x32"}, "--window: \"32x32\""},
      {{"--window", "99999x768"}, "--window: \"99999x768\""},
      {{"--window", "1024x768", "--window", "800x600"}, "--window is given twice"},
      {{"--window", "1024x768", "--headless"}, "--window does not go with --headless"},
      {{"--resize", "1024x768", "--seconds", "2", "--headless"}, "--resize does not go with --headless"},
      {{"--resize", "1024x768"}, "--resize goes with --seconds"},
      {{"--resize", "1024x768", "--resize", "800x600", "--seconds", "2"}, "--resize is given twice"},
      {{"--resize", "wide", "--seconds", "2"}, "--resize: \"wide\""},
  };
  for (const auto& c : cases) {
    std::string line;
    for (auto& a : c.args) line += a.substr(0, 40) + " ";
    SCOPED_TRACE(line);
    std::vector<std::string> args = c.args;
    // The cases about --data-dir bring their own.
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end())
      args.insert(args.begin(), {"--data-dir", dataDir + "/game"});
    auto r = RunGame(args, dataDir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err.substr(0, 300);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 300);
    EXPECT_EQ(r.err.rfind("rescue-ride: ", 0), 0u) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err.substr(0, 300);
    EXPECT_LT(r.err.size(), 400u);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CommandLineTest, HelpVersionAndAGoodStart) {
  auto help = RunGame({"--help"}, dataDir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: rescue-ride"), std::string::npos);
  auto version = RunGame({"--version"}, dataDir);
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("rescue-ride "), std::string::npos);
  std::string data = enginetest::WriteSceneData(dataDir + "/assets", "Tiny", R"({"name": "Tiny", "objects": [
      {"name": "Canvas", "canvas": {}, "children": [{"name": "Sky", "rect": {"anchor": "stretch"}, "image": {}}]}]})");
  auto run = RunGame({"--headless", "--seconds", "0.5", "--data-dir", dataDir + "/game"}, dataDir,
                     {"RESCUE_RIDE_DATA=" + data});
  EXPECT_EQ(run.status, 0) << run.err;
  auto named = RunGame({"--headless", "--scene", "Tiny", "--seconds", "0.5", "--data-dir", dataDir + "/game"}, dataDir,
                       {"RESCUE_RIDE_DATA=" + data});
  EXPECT_EQ(named.status, 0) << named.err;
  // A scene name that is well formed but has no file is the scene's error, not the usage.
  auto missing = RunGame({"--headless", "--scene", "NoSuchScene", "--seconds", "0.5", "--data-dir", dataDir + "/game"},
                         dataDir, {"RESCUE_RIDE_DATA=" + data});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("unknown scene \"NoSuchScene\""), std::string::npos) << missing.err;
  // A screenshot that cannot be written is a failed run that names the file.
  std::string nowhere = dataDir + "/no/such/folder/shot.png";
  auto shot = RunGame({"--headless", "--seconds", "0.2", "--screenshot", nowhere, "--data-dir", dataDir + "/game"},
                      dataDir, {"RESCUE_RIDE_DATA=" + data});
  EXPECT_EQ(shot.status, 2);
  EXPECT_NE(shot.err.find(nowhere), std::string::npos) << shot.err;
}

TEST_F(CommandLineTest, AWindowWithNoDisplayIsRefusedNotPlayedUnseen) {
  auto r = RunGame({"--seconds", "2", "--data-dir", dataDir + "/game"}, dataDir,
                   {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}


// A data folder that cannot hold the store stops the game at once, saying
// so; it is never taken for a damaged store.
TEST_F(CommandLineTest, ADataFolderThatCannotHoldTheStoreIsRefusedAtStart) {
  std::string file = dataDir + "/a-file";
  std::ofstream(file) << "x";
  struct Case {
    std::string dir, reason;
  };
  const std::vector<Case> cases = {
      {"/proc", "it is on the kernel's proc file system"},
      {"/proc/self", "it is on the kernel's proc file system"},
      {"/sys", "it is on the kernel's sysfs file system"},
      {"/dev/null", "it is not a folder"},
      {file, "it is not a folder"},
      {file + "/below", "it cannot be made"},
      {dataDir + "/" + std::string(300, 'n'), "a folder name in it is too long (300 characters)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir.substr(0, 60));
    auto r = RunGame({"--headless", "--seconds", "0.1", "--data-dir", c.dir}, dataDir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot hold the settings: " + c.reason), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("damaged"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The folder the environment names is checked the same way.
  auto xdg = RunGame({"--headless", "--seconds", "0.1"}, dataDir, {"XDG_DATA_HOME=" + std::string(5000, 'x')});
  EXPECT_EQ(xdg.status, 2);
  EXPECT_NE(xdg.err.find("its name is too long"), std::string::npos) << xdg.err.substr(0, 200);
}

TEST_F(CommandLineTest, WithNoHomeTheFolderUsedIsNamedOnce) {
  std::string data = enginetest::WriteSceneData(dataDir + "/assets", "Tiny", R"({"name": "Tiny", "objects": []})");
  auto r = RunGame({"--headless", "--seconds", "0.2"}, dataDir,
                   {"--unset=HOME", "--unset=XDG_DATA_HOME", "--chdir=" + dataDir, "RESCUE_RIDE_DATA=" + data});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string said = "neither XDG_DATA_HOME nor HOME is set: the settings are kept in \"";
  EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(said), r.err.rfind(said)) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dataDir + "/rescue-ride-data/settings.db"));
}

// The grown-ups' gate asks a number of the generator that every launch
// seeds afresh: a child who watched once cannot know the next answer. A
// scene of the gate alone opens it at once (an animation event), and each
// launch's trace says its seed and what the gate asks.
TEST_F(CommandLineTest, TheGatesNumberChangesFromLaunchToLaunch) {
  std::string data = enginetest::WriteSceneData(dataDir + "/assets", "Gate", R"({"name": "Gate", "objects": [
      {"name": "Canvas", "canvas": {}, "children": [{"prefab": "ParentalGate"}]},
      {"name": "Menu", "behaviours": [{"type": "MainMenu"}],
       "animator": {"default": "go", "clips": [{"name": "go", "length": 1,
                    "events": [{"t": 0.05, "call": "MainMenu.PrivacypolicyMethod"}]}]}}]})");
  std::filesystem::copy_file(rr::Assets::PrefabPath("ParentalGate"), data + "/prefabs/ParentalGate.json");
  std::filesystem::copy_file(rr::Assets::dataDir + "/config.json", data + "/config.json");
  std::filesystem::copy(rr::Assets::dataDir + "/lang", data + "/lang");
  struct Launch {
    std::string seed, number;
  };
  auto launch = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"--headless", "--scene", "Gate", "--seconds", "0.2", "--trace", "--data-dir",
                                     dataDir + "/game"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = RunGame(args, dataDir, {"RESCUE_RIDE_DATA=" + data});
    EXPECT_EQ(r.status, 0) << r.err;
    Launch l;
    size_t seed = r.out.find("seed "), asks = r.out.find("gate asks for ");
    EXPECT_EQ(seed, 0u) << r.out;
    EXPECT_NE(asks, std::string::npos) << r.out;
    if (seed == 0) l.seed = r.out.substr(5, r.out.find('\n') - 5);
    if (asks != std::string::npos) l.number = r.out.substr(asks + 14, 3);
    return l;
  };
  std::vector<Launch> launches;
  std::set<std::string> seeds, numbers;
  std::string all;
  for (int i = 0; i < 21; ++i) {
    launches.push_back(launch({}));
    seeds.insert(launches.back().seed);
    numbers.insert(launches.back().number);
    all += " " + launches.back().seed + ":" + launches.back().number;
  }
  // Seeds from the system never meet in 21 launches (a clock read to the
  // second, or a fixed seed, repeats them at once).
  EXPECT_EQ(seeds.size(), 21u) << all;
  // The three digits come from the seed, so two launches ask the same
  // number one time in a thousand, by chance: a few of 21 may meet, and a
  // gate that drew anything but the launch's seed would ask far fewer.
  EXPECT_GE(numbers.size(), 15u) << all;
  // A replay with the seed a trace gave asks what that launch asked.
  EXPECT_EQ(launch({"--seed", launches[0].seed}).number, launches[0].number) << all;
}

}  // namespace
