#include "support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace support {

namespace {

std::string MakeTempDir(const char* prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

TempHome::TempHome() : path_(MakeTempDir("orvane-home-")) {
  if (const char* prev = std::getenv("ORVANEMGR_HOME")) {
    previous_ = prev;
    hadPrevious_ = true;
  }
  ::setenv("ORVANEMGR_HOME", path_.c_str(), 1);
}

TempHome::~TempHome() {
  if (hadPrevious_) {
    ::setenv("ORVANEMGR_HOME", previous_.c_str(), 1);
  } else {
    ::unsetenv("ORVANEMGR_HOME");
  }
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TempDir::TempDir() : path_(MakeTempDir("orvane-test-")) {}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace support
