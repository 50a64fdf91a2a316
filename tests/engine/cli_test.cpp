// The command line of the built game: a bad flag or value stops it with
// status 2, the reason and the usage; good ones start it.
#include "exe.h"
#include "support.h"

namespace {

using enginetest::RunGame;

class CommandLineTest : public rrtest::EngineTest {};

TEST_F(CommandLineTest, BadFlagsAndValuesExitWithStatusTwoAndTheUsage) {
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
      {{"--level", ""}, "--level: \"\""},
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
      {{"--data-dir", ""}, "--data-dir: an empty folder name"},
      {{"--screenshot", ""}, "--screenshot: an empty file name"},
      {{"--headless", "--seconds", "1", "--frobnicate"}, "unknown option \"--frobnicate\""},
  };
  for (const auto& c : cases) {
    std::string line;
    for (auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--data-dir", dataDir + "/game"});
    auto r = RunGame(args, dataDir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: rescue-ride"), std::string::npos) << r.err;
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

}  // namespace
