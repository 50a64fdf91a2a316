// rr-pack-json IN OUT: a JSON file without its spaces, line breaks and
// comments, for the shipped game (the scene loader reads either).
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: rr-pack-json IN OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "rr-pack-json: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false, true);
  if (j.is_discarded()) {
    std::fprintf(stderr, "rr-pack-json: %s is not JSON\n", argv[1]);
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << j.dump();
  return out ? 0 : 1;
}
