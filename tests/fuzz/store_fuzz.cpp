// libFuzzer target: any bytes as the settings file. Opening must never crash
// or throw; a damaged file is set aside and a fresh store takes writes again.
// Run by scripts/fuzz.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/store.h"

namespace fs = std::filesystem;

static fs::path g_dir;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = fs::temp_directory_path() / ("rr-fuzz-store-" + std::to_string(::getpid()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  fs::create_directories(g_dir);
  if (FILE* f = std::fopen((g_dir / "settings.db").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  rr::Settings::Open(g_dir.string());
  (void)rr::Settings::GetInt("UnlockedLevels0");
  (void)rr::Settings::GetString("Name");
  // After the open, the store must take a write whatever the file was.
  if (!rr::Settings::SetInt("UnlockedLevels1", 1) || rr::Settings::GetInt("UnlockedLevels1") != 1) std::abort();
  rr::Settings::Close();
  return 0;
}
