#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/ReplySource.h"

namespace emu::disk {

// A body kept in a file, with its size and upper-case hexadecimal MD5.
struct BodyOnDisk {
  std::string path;
  std::int64_t size = 0;
  std::string md5;
};

// File bodies of the cloud disk in blobs/disk/ of the data folder, each named by the MD5 of
// its bytes in upper-case hexadecimal, so equal bodies are stored once. A body is written
// to a temporary name and renamed into place, without a disk sync (the store commits
// without one too). Bodies are never removed while the emulator runs (a state reset empties
// the folder). Any thread.
class DiskBlobs {
 public:
  explicit DiskBlobs(std::string blobDir) : dir_(std::move(blobDir) + "/disk") {}
  DiskBlobs(const DiskBlobs&) = delete;
  DiskBlobs& operator=(const DiskBlobs&) = delete;

  // Stores bytes; *digest receives their name. 0 or an errno value.
  int Put(std::string_view bytes, std::string* digest);
  // Stores a body from its file by a hard link, without copying it (the file must lie on the
  // blobs' file system and never change afterwards). 0 or an errno value.
  int Adopt(const BodyOnDisk& body);
  // The body of that digest; false when there is none or digest is not one.
  bool Get(const std::string& digest, std::string* bytes) const;
  // The same, to be read as it is sent; null when there is none.
  std::shared_ptr<const FileSource> Open(const std::string& digest) const;
  std::string PathOf(const std::string& digest) const;

  // Upper-case hexadecimal MD5.
  static std::string Md5(std::string_view bytes);
  // 32 upper-case hexadecimal digits, the only names a blob has.
  static bool IsDigest(const std::string& text);

 private:
  std::string dir_;
};

}  // namespace emu::disk
