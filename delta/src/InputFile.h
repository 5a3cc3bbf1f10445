#pragma once

#include <cstddef>
#include <cstdint>

#include "plat/UniqueFd.h"

namespace deltasum {

// A regular file opened read-only (never for writing, so a read-only file or one that
// another process writes to still opens). Owns the descriptor.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // False when the path can't be opened or is not a regular file (directory, device, FIFO).
  bool Open(const char* path);
  // The size taken when the file was opened.
  std::int64_t Size() const { return size_; }
  // Reads up to `size` bytes, retrying short reads; fewer only at the end of the file.
  // -1 on a read error.
  std::int64_t Read(void* buffer, std::size_t size) { return ReadAt(buffer, size, -1); }
  // The same at a file position, without moving the file's own position.
  std::int64_t ReadAt(void* buffer, std::size_t size, std::int64_t position);

 private:
  plat::UniqueFd fd_;
  std::int64_t size_ = 0;
};

}  // namespace deltasum
