#include "CFileBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace deltasum {

CFileBuffer::CFileBuffer(std::size_t maxWindow) : capacity_(maxWindow + kRefill) {}

bool CFileBuffer::Open(const char* path) {
  if (!file_.Open(path)) return false;
  end_ = file_.Size();
  data_.reset(new (std::nothrow) std::uint8_t[capacity_]);
  return data_ != nullptr;
}

std::int64_t CFileBuffer::Refill(std::int64_t position, std::size_t length, const std::uint8_t** view) {
  if (position < start_) return -1;
  if (start_ + count_ < end_ && !ReadFrom(position)) return -1;
  std::int64_t offset = std::min(position - start_, count_);
  *view = data_.get() + offset;
  return std::min(static_cast<std::int64_t>(length), count_ - offset);
}

// Keeps the bytes from `position` on and reads behind them until the buffer is full or
// the file ends. A file that shrank since it was opened ends where the read ended.
bool CFileBuffer::ReadFrom(std::int64_t position) {
  std::int64_t keep = std::max<std::int64_t>(0, start_ + count_ - position);
  if (keep > 0) std::memmove(data_.get(), data_.get() + (position - start_), static_cast<std::size_t>(keep));
  start_ = position;
  count_ = keep;
  std::int64_t want = std::min(static_cast<std::int64_t>(capacity_) - count_, end_ - (start_ + count_));
  if (want <= 0) return true;
  std::int64_t got = file_.ReadAt(data_.get() + count_, static_cast<std::size_t>(want), start_ + count_);
  if (got < 0) return false;
  count_ += got;
  if (got < want) end_ = start_ + count_;
  return true;
}

}  // namespace deltasum
