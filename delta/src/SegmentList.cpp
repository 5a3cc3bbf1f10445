#include "SegmentList.h"

#include <cstring>

#include "BlockPadding.h"
#include "md5/Md5.h"

namespace deltasum {

SegmentList::SegmentList(const std::uint8_t* data, std::int64_t size, BlockTable& table)
    : data_(data), size_(size), table_(table), hash_(kBlockLength) {}

// A window is rolled only while a byte follows it; nearer the end, a pending run is closed
// first and the rest is looked up once as a padded block.
std::vector<Segment> SegmentList::Cut() {
  while (p_ < size_) {
    if (size_ - p_ > kBlockLength) {
      FullWindow();
    } else if (unmatched_ > 0) {
      Close(p_ - unmatched_, p_ - 1, -1);
    } else {
      Tail();
    }
  }
  return std::move(segments_);
}

void SegmentList::FullWindow() {
  const std::uint8_t* window = data_ + p_;
  std::uint32_t h = afresh_ ? hash_.HashWindow(window) : hash_.Roll(window[-1], window[kBlockLength - 1]);
  afresh_ = false;
  std::int32_t block = Lookup(h, window);
  if (block >= 0) {
    if (unmatched_ > 0) Close(p_ - unmatched_, p_ - 1, -1);
    Close(p_, p_ + kBlockLength - 1, block);
    p_ += kBlockLength;
    return;
  }
  ++p_;
  if (++unmatched_ == kBlockLength) Close(p_ - kBlockLength, p_ - 1, -1);
}

void SegmentList::Tail() {
  std::uint8_t window[kBlockLength];
  std::memset(window, kPadding, sizeof window);
  std::memcpy(window, data_ + p_, static_cast<std::size_t>(size_ - p_));
  std::uint32_t h = hash_.HashWindow(window);
  Close(p_, size_ - 1, Lookup(h, window));
  p_ = size_;
}

// Ends the pending run: the next window is hashed afresh.
void SegmentList::Close(std::int64_t first, std::int64_t last, std::int32_t block) {
  segments_.push_back({first, last, block});
  unmatched_ = 0;
  afresh_ = true;
}

std::int32_t SegmentList::Lookup(std::uint32_t hash, const std::uint8_t* window) {
  if (!table_.Has(hash)) return -1;
  orvane::Md5::Digest md5 = orvane::Md5::Of(window, kBlockLength);
  const BlockEntry* entry = table_.Find(hash, md5.data());
  return entry ? entry->firstBlock : -1;
}

}  // namespace deltasum
