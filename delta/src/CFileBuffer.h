#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "InputFile.h"

namespace deltasum {

// A forward-moving read buffer over one file: hands out views of windows at increasing
// positions without copying. Owns the file and the buffer.
class CFileBuffer {
 public:
  static constexpr std::size_t kRefill = 512 * 1024;

  // Windows handed out are at most `maxWindow` bytes long.
  explicit CFileBuffer(std::size_t maxWindow);
  CFileBuffer(const CFileBuffer&) = delete;
  CFileBuffer& operator=(const CFileBuffer&) = delete;

  // False when the file can't be opened or the buffer can't be allocated.
  bool Open(const char* path);
  // The size taken when the file was opened; the file is read no further than that.
  std::int64_t Size() const { return file_.Size(); }

  // Points `*view` at the bytes from `position` on and returns how many are there: `length`,
  // or fewer only at the end of the file (0 at or past it). Refills until the window is
  // full. -1 when a read fails or `position` lies before what is kept. Views stay valid
  // until the next call.
  std::int64_t Window(std::int64_t position, std::size_t length, const std::uint8_t** view) {
    if (position >= start_ && position + static_cast<std::int64_t>(length) <= start_ + count_) {
      *view = data_.get() + (position - start_);
      return static_cast<std::int64_t>(length);
    }
    return Refill(position, length, view);
  }

 private:
  std::int64_t Refill(std::int64_t position, std::size_t length, const std::uint8_t** view);
  bool ReadFrom(std::int64_t position);

  InputFile file_;
  std::size_t capacity_;
  std::unique_ptr<std::uint8_t[]> data_;
  std::int64_t start_ = 0;  // file position of data_[0]
  std::int64_t count_ = 0;  // valid bytes in data_
  std::int64_t end_ = 0;    // where the file ends for this buffer
};

}  // namespace deltasum
