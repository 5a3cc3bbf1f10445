#include "CFileDigest.h"

#include <algorithm>
#include <cstring>

#include "BlockPadding.h"
#include "md5/Md5.h"

namespace deltasum {

CFileDigest::CFileDigest(unsigned mode, std::int32_t blockLength)
    : mode_(mode), blockLength_(blockLength), hash_(static_cast<std::uint32_t>(blockLength)) {}

// Windows are read one byte longer than a block, for the byte that enters on a roll.
int CFileDigest::Scan(CFileBuffer& file, BlockTable& table, RecordMerger& out) {
  for (;;) {
    const std::uint8_t* bytes = nullptr;
    std::int64_t count = file.Window(p_, static_cast<std::size_t>(blockLength_) + 1, &bytes);
    if (count < 0) return -1;
    if (count == 0) break;
    Step(bytes, count, table, out);
  }
  AddPending(out);
  return 0;
}

// A short window's entering byte is taken as 0x00, so only a short window hashed afresh,
// right after a match, can match a padded block.
void CFileDigest::Step(const std::uint8_t* bytes, std::int64_t count, BlockTable& table, RecordMerger& out) {
  std::int64_t length = std::min<std::int64_t>(count, blockLength_);
  std::uint32_t h = afresh_ ? WindowHash(bytes, length) : hash_.Roll(leaving_, entering_);
  leaving_ = bytes[0];
  entering_ = count > blockLength_ ? bytes[blockLength_] : 0;
  BlockEntry* entry = Lookup(table, h, bytes, length);
  afresh_ = entry && Fits(table, *entry, length);
  if (afresh_) {
    Matched(*entry, length, out);
  } else {
    ++pending_;
    ++p_;
  }
}

void CFileDigest::Matched(BlockEntry& entry, std::int64_t length, RecordMerger& out) {
  if (mode_ == 0) {
    AddPending(out);
    out.Add({1, entry.firstBlock * blockLength_, static_cast<std::int32_t>(length), 0});
  } else {
    entry.found = true;
    entry.foundAt = static_cast<std::int32_t>(p_);
  }
  pending_ = 0;
  p_ += blockLength_;
}

void CFileDigest::AddPending(RecordMerger& out) {
  if (mode_ == 0 && pending_ > 0) out.Add({0, static_cast<std::int32_t>(p_ - pending_), static_cast<std::int32_t>(pending_), 0});
}

const std::uint8_t* CFileDigest::Padded(const std::uint8_t* bytes, std::int64_t count) {
  if (count == blockLength_) return bytes;
  padded_.assign(static_cast<std::size_t>(blockLength_), kPadding);
  std::memcpy(padded_.data(), bytes, static_cast<std::size_t>(count));
  return padded_.data();
}

std::uint32_t CFileDigest::WindowHash(const std::uint8_t* bytes, std::int64_t count) {
  return hash_.HashWindow(Padded(bytes, count));
}

BlockEntry* CFileDigest::Lookup(BlockTable& table, std::uint32_t hash, const std::uint8_t* bytes, std::int64_t count) {
  if (!table.Has(hash)) return nullptr;
  orvane::Md5::Digest md5 = orvane::Md5::Of(Padded(bytes, count), static_cast<std::size_t>(blockLength_));
  return table.Find(hash, md5.data());
}

// A copy (mode 0) must not reach past the base block's bytes; a found block (mode 1) must
// lie whole in the new file. Both matter only for a block ending in 0x03 bytes.
bool CFileDigest::Fits(const BlockTable& table, const BlockEntry& entry, std::int64_t length) const {
  std::int32_t blockBytes = table.Length(entry);
  return mode_ == 0 ? length <= blockBytes : length >= blockBytes;
}

}  // namespace deltasum
