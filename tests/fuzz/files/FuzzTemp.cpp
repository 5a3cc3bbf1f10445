/*
 * Keeps one folder per process and does file input and output for it. Folder creates it and must
 * run before a Write with a relative name, which otherwise aborts; absolute paths and Read do
 * without it. Removal hangs on normal exit, so an abort leaves the files behind.
 */
#include "FuzzTemp.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzztemp {

namespace {

// Folder touches this static before registering RemoveFolder, so the string is still alive when
// the exit handler reads it.
std::string& TheFolder() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(TheFolder(), ignored);
}

}  // namespace

const std::string& Folder(const char* name) {
  std::string& folder = TheFolder();
  // An empty string means not yet created; later calls return the same folder whatever name they
  // pass.
  if (folder.empty()) {
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    folder = std::string(base) + "/fuzz-" + name + "-" + std::to_string(::getpid());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) std::abort();
    std::atexit(RemoveFolder);
  }
  return folder;
}

void UseHome(const char* name) {
  const std::string home = Folder(name) + "/home";
  std::error_code error;
  std::filesystem::create_directories(home, error);
  if (error || ::setenv("ORVANEMGR_HOME", home.c_str(), 1) != 0) std::abort();
}

std::string Write(const std::string& file, std::string_view bytes) {
  if (!file.starts_with('/') && TheFolder().empty()) std::abort();
  const std::string path = file.starts_with('/') ? file : TheFolder() + "/" + file;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close, since buffered bytes may fail to reach the file only then.
  if (!out) std::abort();
  return path;
}

std::string Write(const std::string& file, const std::uint8_t* data, std::size_t size) {
  return Write(file, std::string_view(reinterpret_cast<const char*>(data), size));
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fuzztemp
