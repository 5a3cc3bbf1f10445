// A private home for the fuzz programs that read per-user files: a folder of this process
// under /tmp that ORVANEMGR_HOME points at, holding a data-protection key of fixed bytes so
// that seeds protected under it open. Removed at exit.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "plat/Folders.h"

namespace fuzzhome {

inline std::string& Folder() {
  static std::string folder;
  return folder;
}

// The fixed key: bytes 0x00, 0x01, ... 0x1f.
inline void WriteFixedKey() {
  const std::string path = plat::JoinPath(plat::ConfigDir(), "protect.key");
  std::string key;
  for (int i = 0; i < 32; ++i) key += static_cast<char>(i);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << key;
  ::chmod(path.c_str(), 0600);
}

inline void Make(const char* name) {
  Folder() = "/tmp/fuzz-" + std::string(name) + "-" + std::to_string(::getpid());
  std::filesystem::create_directories(Folder());
  ::setenv("ORVANEMGR_HOME", Folder().c_str(), 1);
  std::filesystem::create_directories(plat::ConfigDir());
  WriteFixedKey();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
  });
}

}  // namespace fuzzhome
