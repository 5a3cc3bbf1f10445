/*
 * Writes a summary: for each block of the source, in order, its rolling hash and its MD5. The
 * source is read in chunks, the end is padded to a whole block, and blocks are hashed in groups.
 * Record order matters, because a reader takes the block number from a record's position.
 */
#include "SummaryWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "BlockPadding.h"
#include "InputFile.h"
#include "md5/Md5.h"

namespace deltasum {

namespace {

// Rounded down to whole blocks: 3000-byte blocks give 1398 per chunk, or 4194000 bytes. A block
// longer than this gets a chunk of its own length.
constexpr std::uint64_t kReadSize = 4 * 1024 * 1024;

// The hash goes first, low byte first, as BlockTable reads it back: 0x11223344 is stored as 44 33
// 22 11, followed by the 16 MD5 bytes.
bool WriteRecord(OutputFile& out, std::uint32_t hash, const orvane::Md5::Digest& md5) {
  std::uint8_t record[20] = {static_cast<std::uint8_t>(hash), static_cast<std::uint8_t>(hash >> 8),
                             static_cast<std::uint8_t>(hash >> 16), static_cast<std::uint8_t>(hash >> 24)};
  std::memcpy(record + 4, md5.data(), md5.size());
  return out.Write(record, sizeof record);
}

}  // namespace

// Reads whole multiples of the block length at a time, so that small blocks cost few
// reads and their MD5s can be taken side by side.
SummaryWriter::SummaryWriter(std::uint32_t blockLength)
    : blockLength_(blockLength),
      chunkLength_(std::max<std::uint64_t>(1, kReadSize / blockLength) * blockLength),
      hash_(blockLength) {}

// Returns -1 when it fails before reading starts, 0 when reading or writing fails, and 1 on
// success. The source is opened first, so a bad source path doesn't truncate an existing summary.
int SummaryWriter::Write(const char* srcPath, const char* summaryPath) {
  InputFile in;
  if (!in.Open(srcPath)) return -1;
  OutputFile out;
  if (!out.Create(summaryPath)) return -1;
  std::unique_ptr<std::uint8_t[]> chunk(new (std::nothrow) std::uint8_t[chunkLength_]);
  if (!chunk) return -1;
  for (;;) {
    std::int64_t got = in.Read(chunk.get(), chunkLength_);
    if (got < 0) return 0;
    std::size_t blocks = PadLastBlock(chunk.get(), static_cast<std::uint64_t>(got));
    if (!WriteRecords(out, chunk.get(), blocks)) return 0;
    // Read comes up short only at the end of the file. A source that fills its last chunk exactly
    // takes one more round with 0 bytes and 0 blocks.
    if (static_cast<std::uint64_t>(got) < chunkLength_) break;
  }
  return out.Close() ? 1 : 0;
}

// The number of blocks in the `got` bytes read, the last one filled up with padding.
std::size_t SummaryWriter::PadLastBlock(std::uint8_t* chunk, std::uint64_t got) const {
  // 10000 bytes in 4096-byte blocks make 3 blocks, with 2288 bytes of padding; the chunk has room
  // because its length is a multiple of the block length.
  std::uint64_t blocks = (got + blockLength_ - 1) / blockLength_;
  std::memset(chunk + got, kPadding, blocks * blockLength_ - got);
  return static_cast<std::size_t>(blocks);
}

bool SummaryWriter::WriteRecords(OutputFile& out, const std::uint8_t* chunk, std::size_t blocks) {
  constexpr std::size_t kLanes = orvane::Md5::kLanes;
  for (std::size_t first = 0; first < blocks; first += kLanes) {
    std::size_t count = std::min(kLanes, blocks - first);
    const std::uint8_t* group[kLanes];
    orvane::Md5::Digest md5[kLanes];
    for (std::size_t l = 0; l < count; ++l) group[l] = chunk + (first + l) * blockLength_;
    orvane::Md5::OfEach(group, count, blockLength_, md5);
    for (std::size_t l = 0; l < count; ++l) {
      if (!WriteRecord(out, hash_.HashWindow(group[l]), md5[l])) return false;
    }
  }
  return true;
}

}  // namespace deltasum
