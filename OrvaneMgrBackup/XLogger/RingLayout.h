#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The shared ring of the logger, little-endian: a 50-byte header (read index at 0, write
// index at 2, both 16-bit signed, -1 for none; a 32-bit word at 8) and 1500 slots of a
// 32-bit length and up to 5120 record bytes. The unread records lie after the read index up
// to and including the write index, in ring order. Indexes come from memory other
// processes write: every reader of them checks IndexValid before use.
namespace XLOGGER {

inline constexpr int kSlotCount = 1500;
inline constexpr int kRecordMax = 5120;
inline constexpr std::size_t kSlotSize = 4 + kRecordMax;
inline constexpr std::size_t kHeaderSize = 50;
inline constexpr std::size_t kRingBytes = kHeaderSize + kSlotCount * kSlotSize;  // 7,686,050
inline constexpr std::size_t kHeadBytes = 28;
inline constexpr std::size_t kPayloadMax = kRecordMax - kHeadBytes;  // 5092

inline bool IndexValid(int index) { return index >= -1 && index < kSlotCount; }

// Typed access to a mapped ring; base is page-aligned, so both indexes are aligned.
class RingView {
 public:
  explicit RingView(unsigned char* base) : base_(base) {}

  int ReadIndex() const { return Index(0).load(std::memory_order_acquire); }
  int WriteIndex() const { return Index(2).load(std::memory_order_acquire); }
  void SetReadIndex(int v) { Index(0).store(static_cast<std::int16_t>(v), std::memory_order_release); }
  void SetWriteIndex(int v) { Index(2).store(static_cast<std::int16_t>(v), std::memory_order_release); }
  void Initialise() {
    SetReadIndex(-1);
    SetWriteIndex(-1);
    std::memset(base_ + 8, 0, 4);
  }
  unsigned char* Slot(int i) const { return base_ + kHeaderSize + static_cast<std::size_t>(i) * kSlotSize; }
  std::int32_t SlotLength(int i) const {
    std::int32_t n;
    std::memcpy(&n, Slot(i), 4);
    return n;
  }
  void StoreSlot(int i, const unsigned char* record, std::size_t size) {
    const auto n = static_cast<std::int32_t>(size);
    std::memcpy(Slot(i), &n, 4);
    std::memcpy(Slot(i) + 4, record, size);
  }

 private:
  std::atomic_ref<std::int16_t> Index(std::size_t at) const {
    return std::atomic_ref<std::int16_t>(*reinterpret_cast<std::int16_t*>(base_ + at));
  }
  unsigned char* base_;
};

}  // namespace XLOGGER
