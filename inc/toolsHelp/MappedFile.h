#pragma once

#include <cstddef>
#include <string>

// A whole file mapped read-only for the time the object lives. The file is never created
// or written. Empty files, folders and files that cannot be opened do not map.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool Open(const std::string& path);
  const unsigned char* Data() const { return static_cast<const unsigned char*>(view_); }
  std::size_t Size() const { return size_; }

 private:
  void* view_ = nullptr;
  std::size_t size_ = 0;
};
