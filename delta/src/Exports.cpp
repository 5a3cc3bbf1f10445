/*
 * The library's C entry points: each one checks its arguments, hands the work to the classes
 * behind it and turns every exception into an error code, so none crosses the C boundary. The two
 * Diff2 calls share ValidDelta and ComputeDelta and differ in whether records go to the caller's
 * vector or to a text file. Success is 0 for MD5File and both Diff2 calls, but 1 for
 * CreateSummaryFile.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "DecimalText.h"
#include "DeltaCore.h"
#include "InputFile.h"
#include "OutputFile.h"
#include "SummaryWriter.h"
#include "VersionOneDelta.h"
#include "deltasum/DeltaSum.h"
#include "md5/Md5.h"

namespace {

constexpr int kMaxBlockLength = 0x100000;
constexpr std::size_t kMd5ReadSize = 64 * 1024;
constexpr std::int64_t kMd5MaxSize = std::int64_t{1} << 32;

// Block lengths run from 16 to 0x100000 in steps of 16. The test for a positive value also keeps
// zero and negative lengths from reaching the window sizes computed later.
bool ValidDelta(unsigned int mode, const char* summaryPath, const char* newPath, int blockLength) {
  return mode <= 1 && summaryPath && newPath && blockLength > 0 && blockLength % 16 == 0 &&
         blockLength <= kMaxBlockLength;
}

// One line per record with its first three fields, so {1, 8192, 4096, 0} becomes "1,8192,4096" and
// a CR LF; the fourth field is not written.
std::string RecordLines(const std::vector<DeltaRecord>& records) {
  std::string text;
  for (const DeltaRecord& r : records) {
    deltasum::AppendDecimal(text, r.type);
    text += ',';
    deltasum::AppendDecimal(text, r.offset);
    text += ',';
    deltasum::AppendDecimal(text, r.length);
    text += "\r\n";
  }
  return text;
}

int WriteRecordLines(const std::vector<DeltaRecord>& records, const char* outPath) {
  deltasum::OutputFile out;
  if (!out.Create(outPath)) return -1;
  // Close flushes the buffer, so a full disk may show only there and its result has to count.
  return out.Write(RecordLines(records)) && out.Close() ? 0 : -1;
}

int Md5OfFile(unsigned char* digest, const char* path) {
  deltasum::InputFile file;
  if (!file.Open(path) || file.Size() >= kMd5MaxSize) return -1;
  orvane::Md5 md5;
  std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[kMd5ReadSize]);
  // Hashes exactly the size taken at opening: bytes appended meanwhile are left out, and a file
  // that shrank gives a read of 0 and fails. An empty file skips the loop and gets the MD5 of no
  // data.
  for (std::int64_t left = file.Size(); left > 0;) {
    std::int64_t got = file.Read(chunk.get(), static_cast<std::size_t>(std::min<std::int64_t>(left, kMd5ReadSize)));
    if (got <= 0) return -1;
    md5.Update(chunk.get(), static_cast<std::size_t>(got));
    left -= got;
  }
  orvane::Md5::Digest result = md5.Final();
  std::memcpy(digest, result.data(), result.size());
  return 0;
}

}  // namespace

ORVANE_EXTERN_C int CreateSummaryFile(const char* srcPath, unsigned int blockLength, const char* summaryPath) {
  if (!srcPath || !summaryPath || blockLength == 0) return -1;
  try {
    return deltasum::SummaryWriter(blockLength).Write(srcPath, summaryPath);
  } catch (...) {
    return -1;
  }
}

ORVANE_EXTERN_C int MD5File(unsigned char* digest, int digestSize, const char* path) {
  if (!digest || !path || digestSize != static_cast<int>(orvane::Md5::kSize)) return -1;
  try {
    return Md5OfFile(digest, path);
  } catch (...) {
    return -1;
  }
}

ORVANE_EXTERN_C int Diff2V(unsigned int mode, const char* summaryPath, int baseSize, const char* newPath,
                           std::vector<DeltaRecord>& records, int blockLength) {
  // Cleared before the checks, so even a refused call leaves no old records behind.
  records.clear();
  if (!ValidDelta(mode, summaryPath, newPath, blockLength)) return -1;
  try {
    if (deltasum::ComputeDelta(mode, blockLength, summaryPath, baseSize, newPath, records) == 0) return 0;
  } catch (...) {
  }
  // Reached on an error code and on an exception alike; drops the records merged before the
  // failure.
  records.clear();
  return -1;
}

ORVANE_EXTERN_C int Diff2(unsigned int mode, const char* summaryPath, int baseSize, const char* newPath,
                          const char* outPath, int blockLength) {
  // A base size of 0 is refused here, while Diff2V accepts it.
  if (!ValidDelta(mode, summaryPath, newPath, blockLength) || !outPath || baseSize == 0) return -1;
  try {
    std::vector<DeltaRecord> records;
    int result = deltasum::ComputeDelta(mode, blockLength, summaryPath, baseSize, newPath, records);
    // The output is created only once the delta is complete, so a failed computation leaves an
    // existing file untouched.
    return result == 0 ? WriteRecordLines(records, outPath) : result;
  } catch (...) {
    return -1;
  }
}

ORVANE_EXTERN_C int Diff(int layout, const char* summaryPath, unsigned int baseSize, const char* newPath,
                         const char* outPath) {
  if (!summaryPath || !newPath || !outPath) return -1;
  try {
    return deltasum::WriteVersionOneDelta(layout, summaryPath, baseSize, newPath, outPath);
  } catch (...) {
    return -1;
  }
}
