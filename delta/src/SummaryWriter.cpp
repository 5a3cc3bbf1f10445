#include "SummaryWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "InputFile.h"
#include "OutputFile.h"
#include "RollingHash.h"
#include "md5/Md5.h"

namespace deltasum {

namespace {

constexpr std::uint64_t kReadSize = 1024 * 1024;
constexpr std::uint8_t kPadding = 0x03;

bool WriteRecord(OutputFile& out, RollingHash& hash, const std::uint8_t* block, std::uint32_t length) {
  std::uint32_t h = hash.HashWindow(block);
  std::uint8_t record[20] = {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
                             static_cast<std::uint8_t>(h >> 16), static_cast<std::uint8_t>(h >> 24)};
  orvane::Md5::Digest md5 = orvane::Md5::Of(block, length);
  std::memcpy(record + 4, md5.data(), md5.size());
  return out.Write(record, sizeof record);
}

}  // namespace

// Reads whole multiples of the block length at a time, so that small blocks cost few reads.
SummaryWriter::SummaryWriter(std::uint32_t blockLength)
    : blockLength_(blockLength), chunkLength_(std::max<std::uint64_t>(1, kReadSize / blockLength) * blockLength) {}

int SummaryWriter::Write(const char* srcPath, const char* summaryPath) {
  InputFile in;
  if (!in.Open(srcPath)) return -1;
  OutputFile out;
  if (!out.Create(summaryPath)) return -1;
  std::unique_ptr<std::uint8_t[]> chunk(new (std::nothrow) std::uint8_t[chunkLength_]);
  if (!chunk) return -1;
  RollingHash hash(blockLength_);
  for (;;) {
    std::int64_t got = in.Read(chunk.get(), chunkLength_);
    if (got < 0) return 0;
    for (std::uint64_t at = 0; at < static_cast<std::uint64_t>(got); at += blockLength_) {
      std::uint64_t length = std::min<std::uint64_t>(blockLength_, static_cast<std::uint64_t>(got) - at);
      std::memset(chunk.get() + at + length, kPadding, blockLength_ - length);
      if (!WriteRecord(out, hash, chunk.get() + at, blockLength_)) return 0;
    }
    if (static_cast<std::uint64_t>(got) < chunkLength_) break;
  }
  return out.Close() ? 1 : 0;
}

}  // namespace deltasum
