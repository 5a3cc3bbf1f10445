/*
 * Writes a multipart body that describes a new file as ranges taken from the cloud copy and ranges
 * of bytes from the local file. CreateUploadXmlFile checks the ranges of all records before it
 * opens a file, then WriteParts sends delimiters, part heads and file bytes through one
 * BodyWriter. The writer remembers the first failure and drops later writes, so WriteParts runs
 * without checks and the outcome is asked for once, at the end.
 */
#include "server/src/deltabody/UploadXmlFile.h"

#include <cstdint>
#include <limits>

#include "plat/File.h"
#include "plat/FileSystem.h"

namespace {

constexpr std::int64_t kMaxPosition = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kBlock = 65536;
constexpr char kCrLf[] = "\r\n";
constexpr char kEmptyList[] =
    "Context-Type: application/octect-stream;\r\nContent-Transfer-Encoding: 8bit\r\nRange:bytes=0--1\r\n"
    "ClientSrv:0\r\n";

std::string Delimiter() { return std::string("--") + kMultipartBoundary; }

// "first-last" of length bytes from first.
std::string Range(std::int64_t first, std::int64_t length) {
  // Both ends are inclusive: 50 bytes from 100 give "100-149", and no bytes from 0 give "0--1",
  // the form kEmptyList spells out.
  return std::to_string(first) + "-" + std::to_string(first + length - 1);
}

std::string CopyPart(std::int64_t target, const DeltaRecord& record) {
  return "Context-Type:text/xml; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\nRange:bytes=" +
         Range(target, record.length) + "\r\nClientSrv:1\r\n\r\n<?xml version='1.0' encoding='utf-8'?>\r\n<root>\r\n"
         "<srcRange>" + Range(record.offset, record.length) + "</srcRange>\r\n</root>\r\n";
}

std::string NewBytesHead(const DeltaRecord& record) {
  return "Context-Type:application/octect-stream\r\nContent-Transfer-Encoding: 8bit\r\nRange: bytes=" +
         Range(record.offset, record.length) + "\r\nClientSrv:0\r\n\r\n";
}

// Every range of the records fits the 32-bit numbers of the part headers.
bool AreWritable(const std::vector<DeltaRecord>& records) {
  std::int64_t target = 0;
  for (const DeltaRecord& r : records) {
    if (r.offset < 0 || r.length < 0) return false;
    target += r.length;
    // Last positions are compared, in 64 bits: offset 2147483647 passes with length 1 and is
    // refused with length 2. The same limit holds for the summed lengths, as they become the
    // target positions of copy parts.
    if (std::int64_t{r.offset} + r.length - 1 > kMaxPosition || target - 1 > kMaxPosition) return false;
  }
  return true;
}

// The local file and the body being written; the first failure sticks.
class BodyWriter {
 public:
  BodyWriter(plat::File& local, plat::File& body) : local_(local), body_(body) {}

  void Text(const std::string& text) { Write(text.data(), text.size()); }

  // The record's bytes of the local file, in blocks of 64 KiB.
  void Bytes(const DeltaRecord& record) {
    if (!ok_ || local_.Seek(record.offset, plat::SeekOrigin::Begin) != plat::ERROR_SUCCESS) ok_ = false;
    std::string block(kBlock, '\0');
    for (std::size_t left = static_cast<std::size_t>(record.length); ok_ && left > 0;) {
      // A record of 150000 bytes goes out as 65536, 65536 and 18928.
      const std::size_t want = left < kBlock ? left : kBlock;
      std::size_t read = 0;
      // A short read is a failure, since the part head already written announces the full length.
      // The Write that follows then does nothing.
      ok_ = local_.Read(block.data(), want, &read) == plat::ERROR_SUCCESS && read == want;
      Write(block.data(), want);
      left -= want;
    }
  }

  bool Ok() const { return ok_; }

 private:
  void Write(const char* data, std::size_t size) {
    if (ok_) ok_ = body_.Write(data, size) == plat::ERROR_SUCCESS;
  }

  plat::File& local_;
  plat::File& body_;
  bool ok_ = true;
};

void WriteParts(BodyWriter& out, const std::vector<DeltaRecord>& records) {
  const std::string delimiter = Delimiter();
  out.Text(delimiter + kCrLf);
  if (records.empty()) return out.Text(kEmptyList + delimiter + "--");
  std::int64_t target = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const DeltaRecord& record = records[i];
    if (record.type == 1) {
      out.Text(CopyPart(target, record));
    } else {
      out.Text(NewBytesHead(record));
      out.Bytes(record);
      out.Text(kCrLf);
    }
    // The last part gets no opening delimiter after it; the closing one, ending in "--", follows
    // the loop.
    if (i + 1 < records.size()) out.Text(delimiter + kCrLf);
    // Advances for both kinds of part, because each record fills the next stretch of the new file.
    target += record.length;
  }
  out.Text(delimiter + "--");
}

}  // namespace

int CreateUploadXmlFile(const std::vector<DeltaRecord>& records, const std::string& localPath,
                        const std::string& bodyPath) {
  if (!AreWritable(records)) return -1;
  plat::File local;
  if (local.Open(localPath, plat::FileAccess::Read, plat::FileDisposition::OpenExisting) != plat::ERROR_SUCCESS) return -1;
  plat::File body;
  if (body.Open(bodyPath, plat::FileAccess::Write, plat::FileDisposition::CreateAlways) != plat::ERROR_SUCCESS) return -1;
  BodyWriter out(local, body);
  WriteParts(out, records);
  // Closed before the outcome is looked at, so a failed body is no longer open when it is removed.
  body.Close();
  if (out.Ok()) return 0;
  plat::RemoveFile(bodyPath);
  return -1;
}

int GetDiffDataSize(const std::vector<DeltaRecord>& records) {
  std::int64_t total = 0;
  for (const DeltaRecord& record : records) {
    // Matches the bytes WriteParts takes from the local file as long as the records are of type 0
    // or 1.
    if (record.type == 0) total += record.length;
  }
  return static_cast<int>(total);
}
