#pragma once

#include <cstdint>
#include <string>

namespace emu {

// A request body too large to keep in memory: a file of the spool folder, with the size and
// MD5 taken as it arrived. The file is removed with the object (a body a handler keeps is
// linked or copied elsewhere first). Read-only once made; any thread.
class BodyFile {
 public:
  BodyFile(std::string path, std::uint64_t size, std::string md5)
      : path_(std::move(path)), size_(size), md5_(std::move(md5)) {}
  ~BodyFile();
  BodyFile(const BodyFile&) = delete;
  BodyFile& operator=(const BodyFile&) = delete;

  const std::string& Path() const { return path_; }
  std::uint64_t Size() const { return size_; }
  const std::string& Md5() const { return md5_; }  // upper-case hexadecimal

  // The first bytes, at most n; empty when the file cannot be read.
  std::string Head(std::size_t n) const;
  // The whole body; false when the file cannot be read.
  bool ReadAll(std::string* bytes) const;
  // Writes the first n bytes of the body to fd at offset. 0 or an errno value.
  int CopyTo(int fd, std::uint64_t offset, std::uint64_t n) const;

 private:
  std::string path_;
  std::uint64_t size_;
  std::string md5_;
};

// Copies n bytes of from at fromOffset to to at toOffset, in the kernel where it can.
// 0, an errno value, or EIO when from ends early.
int CopyFileBytes(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t n);

}  // namespace emu
