// Running the built game executable from a test: its exit status and what
// it wrote, each stream on its own.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace enginetest {

struct ExeResult {
  int status = -1;
  std::string out, err;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// env: extra "NAME=value" settings for the child.
inline ExeResult RunGame(const std::vector<std::string>& args, const std::string& workDir,
                         const std::vector<std::string>& env = {}) {
  std::string cmd;
  for (auto& e : env) cmd += "env " + Quote(e) + " ";
  cmd += Quote(RR_GAME_EXE);
  for (auto& a : args) cmd += " " + Quote(a);
  std::string out = workDir + "/stdout.txt", err = workDir + "/stderr.txt";
  cmd += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
  int rc = std::system(cmd.c_str());
  ExeResult r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

// A data folder of its own for the game: one scene, first in the build table.
// Run the game with "RESCUE_RIDE_DATA=" + the returned folder.
inline std::string WriteSceneData(const std::string& dir, const std::string& name, const std::string& json) {
  std::filesystem::create_directories(dir + "/scenes");
  std::filesystem::create_directories(dir + "/prefabs");
  std::ofstream(dir + "/scenes/index.json") << "{\"build\": [\"" << name << "\"]}";
  std::ofstream(dir + "/scenes/" + name + ".json") << json;
  return dir;
}

}  // namespace enginetest
