/*
 * Holds one folder path in a function-local static that Init sets, PlaceFile builds on and the
 * exit handler deletes.
 */
#include "StoreFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace storefuzz {
namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  // With an error code remove_all reports failure without throwing; an exception leaving an exit
  // handler would terminate the process.
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
}

}  // namespace

void Init(const char* name) {
  // In memory where there is such a folder: the stores sync their files at each commit.
  const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  Folder() = std::string(base) + "/fuzz-" + name + "-" + std::to_string(::getpid());
  std::filesystem::create_directories(Folder());
  ::setenv("ORVANEMGR_HOME", Folder().c_str(), 1);
  // Registered after Folder() built its string, so at exit the handler runs before that string is
  // destroyed.
  std::atexit(RemoveFolder);
}

std::string PlaceFile(const std::uint8_t* data, std::size_t size, const char* name) {
  const std::string path = Folder() + "/" + name;
  // The empty suffix removes the file itself; a leftover journal could otherwise be replayed into
  // the new bytes.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::remove((path + suffix).c_str());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

}  // namespace storefuzz
