#pragma once

#include <cstddef>
#include <string>

#include "plat/File.h"

// A file written under a temporary name beside its target and renamed over the target
// only by Commit, so the target is never seen half written. Without Commit the temporary
// file is removed with the object.
class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  bool Open(const std::string& target);
  bool Write(const void* data, std::size_t size);
  // Closes the file and renames it over the target (replacing an existing one).
  bool Commit();

 private:
  plat::File file_;
  std::string target_;
  std::string temp_;
  bool committed_ = false;
};
