/*
 * Turns a summary's 20-byte records into a table of distinct blocks, probed by hash first and by
 * MD5 second. Load has to come before any lookup: it sizes the slots and the bit filter, then
 * passes the records to Insert in file order. Slots hold indexes into the entry list, and
 * blockEntry_ maps each block number to its entry, so equal blocks share one.
 */
#include "BlockTable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "InputFile.h"

namespace deltasum {

namespace {

constexpr std::size_t kRecordSize = 20;
constexpr std::size_t kRecordsPerRead = 4096;

std::uint32_t LoadLe32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The shift that leaves enough top bits of a 32-bit product to index a power-of-two table: 200
// rounds up to 256, 255 is 8 bits wide, so the shift is 24.
unsigned ShiftFor(std::size_t minimum) { return 32 - std::bit_width(std::bit_ceil(minimum) - 1); }

}  // namespace

bool BlockTable::Load(const char* summaryPath, std::int64_t baseSize) {
  InputFile file;
  if (!file.Open(summaryPath)) return false;
  std::int64_t count = file.Size() / static_cast<std::int64_t>(kRecordSize);
  // Block offsets are later computed in 32 bits, so the start of the last block has to fit.
  if (count > 0 && (count - 1) * blockLength_ > std::numeric_limits<std::int32_t>::max()) return false;
  SizeFor(static_cast<std::size_t>(count));
  // With 4096-byte blocks, 3 records and a base of 10000 bytes, the last block holds 10000 - 8192
  // = 1808. The clamp covers a base size that disagrees with the summary.
  lastLength_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(baseSize - (count - 1) * blockLength_, 0, blockLength_));
  return ReadRecords(file, count);
}

bool BlockTable::ReadRecords(InputFile& file, std::int64_t count) {
  std::vector<std::uint8_t> chunk(kRecordsPerRead * kRecordSize);
  for (std::int64_t done = 0; done < count;) {
    std::size_t records = static_cast<std::size_t>(std::min<std::int64_t>(count - done, kRecordsPerRead));
    if (file.Read(chunk.data(), records * kRecordSize) != static_cast<std::int64_t>(records * kRecordSize)) return false;
    for (std::size_t i = 0; i < records; ++i) {
      const std::uint8_t* record = chunk.data() + i * kRecordSize;
      blockEntry_.push_back(Insert(LoadLe32(record), record + 4, static_cast<std::int32_t>(done + i)));
    }
    done += static_cast<std::int64_t>(records);
  }
  return true;
}

void BlockTable::SizeFor(std::size_t blocks) {
  // Twice as many slots as blocks keeps some empty, and an empty slot is what ends a probe.
  shift_ = ShiftFor(std::max<std::size_t>(16, 2 * blocks));
  slots_.assign(std::size_t{1} << (32 - shift_), Slot{0, kEmpty});
  filterShift_ = ShiftFor(std::max<std::size_t>(4096, 16 * blocks));
  filter_.assign((std::size_t{1} << (32 - filterShift_)) / 64, 0);
  entries_.reserve(blocks);
  blockEntry_.reserve(blocks);
}

std::uint32_t BlockTable::Insert(std::uint32_t hash, const std::uint8_t* md5, std::int32_t block) {
  std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(hash);
  for (; slots_[i].entry != kEmpty; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    // A repeated block gets the existing entry, so firstBlock stays the lowest number.
    if (slot.hash == hash && std::memcmp(entries_[slot.entry].md5, md5, 16) == 0) return slot.entry;
  }
  BlockEntry entry{hash, {}, block, 0, false};
  std::memcpy(entry.md5, md5, 16);
  entries_.push_back(entry);
  slots_[i] = Slot{hash, static_cast<std::uint32_t>(entries_.size() - 1)};
  filter_[FilterBit(hash) / 64] |= std::uint64_t{1} << (FilterBit(hash) % 64);
  return slots_[i].entry;
}

bool BlockTable::Has(std::uint32_t hash) const {
  if (!MayHold(hash)) return false;
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(hash); slots_[i].entry != kEmpty; i = (i + 1) & mask) {
    if (slots_[i].hash == hash) return true;
  }
  return false;
}

BlockEntry* BlockTable::Find(std::uint32_t hash, const std::uint8_t* md5) {
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(hash); slots_[i].entry != kEmpty; i = (i + 1) & mask) {
    BlockEntry& entry = entries_[slots_[i].entry];
    if (slots_[i].hash == hash && std::memcmp(entry.md5, md5, 16) == 0) return &entry;
  }
  return nullptr;
}

std::int32_t BlockTable::Length(const BlockEntry& entry) const {
  // A last block that repeats an earlier one shares that block's entry and so counts as full
  // length.
  bool last = static_cast<std::size_t>(entry.firstBlock) + 1 == blockEntry_.size();
  return last ? lastLength_ : blockLength_;
}

}  // namespace deltasum
