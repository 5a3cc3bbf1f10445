#include "CFileDigest.h"

#include <algorithm>
#include <cstring>

#include "md5/Md5.h"

namespace deltasum {

namespace {
constexpr std::uint8_t kPadding = 0x03;
}

CFileDigest::CFileDigest(unsigned mode, std::int32_t blockLength)
    : mode_(mode), blockLength_(blockLength), hash_(static_cast<std::uint32_t>(blockLength)) {}

// Windows are read one byte longer than a block, for the byte that enters on a roll; a
// short window's entering byte is taken as 0x00.
int CFileDigest::Scan(CFileBuffer& file, BlockTable& table, RecordMerger& out) {
  const std::int64_t n = blockLength_;
  std::int64_t p = 0;
  std::int64_t pending = 0;
  for (;;) {
    const std::uint8_t* bytes = nullptr;
    std::int64_t d = file.Window(p, static_cast<std::size_t>(n + 1), &bytes);
    if (d < 0) return -1;
    if (d == 0) break;
    std::int64_t w = std::min(d, n);
    std::uint32_t h = afresh_ ? WindowHash(bytes, w) : hash_.Roll(leaving_, entering_);
    leaving_ = bytes[0];
    entering_ = d > n ? bytes[n] : 0;
    BlockEntry* entry = Lookup(table, h, bytes, w);
    afresh_ = entry && Fits(table, *entry, w);
    if (!afresh_) {
      ++pending;
      ++p;
      continue;
    }
    if (mode_ == 0 && pending > 0) out.Add({0, static_cast<std::int32_t>(p - pending), static_cast<std::int32_t>(pending), 0});
    if (mode_ == 0) out.Add({1, entry->firstBlock * blockLength_, static_cast<std::int32_t>(w), 0});
    if (mode_ == 1) {
      entry->found = true;
      entry->foundAt = static_cast<std::int32_t>(p);
    }
    pending = 0;
    p += n;
  }
  if (mode_ == 0 && pending > 0) out.Add({0, static_cast<std::int32_t>(p - pending), static_cast<std::int32_t>(pending), 0});
  return 0;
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
