#include "server/src/ilog/OprLogQueue.h"

#include <cstdint>
#include <string_view>

#include "plat/File.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "server/src/ilog/EventLock.h"
#include "server/src/log/Log.h"

namespace {

constexpr char kQueueName[] = "Orvanemgr_Recode_File.dat";
constexpr char kPendingSuffix[] = ".sending";
constexpr std::size_t kLengthBytes = 4;

std::string LengthBytes(std::uint32_t units) {
  std::string bytes(kLengthBytes, '\0');
  for (std::size_t i = 0; i < kLengthBytes; ++i) bytes[i] = static_cast<char>((units >> (8 * i)) & 0xFF);
  return bytes;
}

std::int32_t ReadLength(std::string_view bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < kLengthBytes; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return static_cast<std::int32_t>(value);
}

// Writes bytes at the end of the open file; on a failure the file is cut back to its old end.
bool AppendBytes(plat::File& file, const std::string& bytes) {
  plat::INT64 end = 0;
  if (file.Seek(0, plat::SeekOrigin::End, &end) != 0) return false;
  if (file.Write(bytes.data(), bytes.size()) == 0) return true;
  if (file.Seek(end, plat::SeekOrigin::Begin) == 0) file.SetEnd();
  return false;
}

bool ReadAll(plat::File& file, std::string* bytes) {
  plat::INT64 size = 0;
  if (file.Size(&size) != 0) return false;
  bytes->resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  if (file.Read(bytes->data(), bytes->size(), &done) != 0) return false;
  bytes->resize(done);
  return true;
}

// Where the entries of a queue file's bytes start, up to the first one that is not whole
// and valid, followed by the end of the last of them.
std::vector<std::size_t> EntryStarts(std::string_view bytes) {
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  while (bytes.size() - at >= kLengthBytes) {
    const std::int32_t units = ReadLength(bytes.substr(at));
    if (units <= 0 || static_cast<std::size_t>(units) > COprLogQueue::kMaxUnits) break;
    const std::size_t size = kLengthBytes + 2 * static_cast<std::size_t>(units);
    if (bytes.size() - at < size) break;
    starts.push_back(at);
    at += size;
  }
  starts.push_back(at);
  return starts;
}

void ParseEntries(std::string_view bytes, std::vector<std::wstring>* texts) {
  const std::vector<std::size_t> starts = EntryStarts(bytes);
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    const std::size_t text = starts[i] + kLengthBytes;
    std::wstring decoded = plat::FromUtf16Le(bytes.data() + text, starts[i + 1] - text, true);
    if (!decoded.empty()) texts->push_back(std::move(decoded));
  }
}

// Rewrites the open queue file in place with its newest entries and entry, together within
// kMaxQueueBytes; the number of entries dropped, or -1 when the file could not be rewritten.
int RewriteWithRoom(plat::File& file, const std::string& entry) {
  std::string bytes;
  if (file.Seek(0, plat::SeekOrigin::Begin) != 0 || !ReadAll(file, &bytes)) return -1;
  const std::vector<std::size_t> starts = EntryStarts(bytes);
  std::size_t first = 0;
  while (first + 1 < starts.size() && starts.back() - starts[first] + entry.size() > COprLogQueue::kMaxQueueBytes)
    ++first;
  const std::string kept = bytes.substr(starts[first], starts.back() - starts[first]) + entry;
  if (file.Seek(0, plat::SeekOrigin::Begin) != 0 || file.Write(kept.data(), kept.size()) != 0) return -1;
  file.SetEnd();
  return static_cast<int>(first);
}

// Appends entry, making room first when the file would pass kMaxQueueBytes.
bool AppendWithinBound(plat::File& file, const std::string& entry) {
  plat::INT64 size = 0;
  if (file.Size(&size) != 0) return false;
  if (static_cast<std::size_t>(size) + entry.size() <= COprLogQueue::kMaxQueueBytes) return AppendBytes(file, entry);
  const int dropped = RewriteWithRoom(file, entry);
  if (dropped < 0) return false;
  QS_LOG(LOG_WARN, "COprLogQueue::Append", L"the queue file is full: %d oldest records dropped", dropped);
  return true;
}

}  // namespace

COprLogQueue::COprLogQueue(std::string folder) : folder_(std::move(folder)) {}

std::string COprLogQueue::QueuePath() const { return plat::JoinPath(folder_, kQueueName); }

std::string COprLogQueue::PendingPath() const { return QueuePath() + kPendingSuffix; }

bool COprLogQueue::MakeFolder() const {
  plat::MakeDirs(folder_, 0700);
  return plat::DirExists(folder_);
}

int COprLogQueue::Append(const std::wstring& text) {
  const std::size_t units = plat::Utf16Length(text);
  if (units == 0 || units > kMaxUnits) return kRefused;
  CEventLock lock(lock_, kLockWaitMs);
  if (!lock.Held() || !MakeFolder()) return kNotQueued;
  plat::File file;
  if (file.Open(QueuePath(), plat::FileAccess::ReadWrite, plat::FileDisposition::OpenAlways,
                plat::FileShare::Exclusive) != 0) {
    return kNotQueued;
  }
  const bool written = AppendWithinBound(file, LengthBytes(static_cast<std::uint32_t>(units)) + plat::ToUtf16Le(text));
  return written ? kQueued : kNotQueued;
}

// Renames the queue file while holding its flock, so that no append of another process
// is under way.
void COprLogQueue::MoveQueueAside() const {
  plat::File file;
  if (file.Open(QueuePath(), plat::FileAccess::Read, plat::FileDisposition::OpenExisting,
                plat::FileShare::Exclusive) != 0) {
    return;
  }
  plat::MoveFileReplace(QueuePath(), PendingPath());
}

void COprLogQueue::Load(std::vector<std::wstring>* texts) const {
  plat::File file;
  if (file.Open(PendingPath(), plat::FileAccess::Read, plat::FileDisposition::OpenExisting,
                plat::FileShare::Exclusive) != 0) {
    return;
  }
  std::string bytes;
  if (ReadAll(file, &bytes)) ParseEntries(bytes, texts);
}

bool COprLogQueue::TakeBatch(std::vector<std::wstring>* texts) {
  CEventLock lock(lock_, kLockWaitMs);
  if (!lock.Held()) return false;
  if (!plat::FileExists(PendingPath())) MoveQueueAside();
  Load(texts);
  return true;
}

bool COprLogQueue::DropBatch() {
  CEventLock lock(lock_, kLockWaitMs);
  if (!lock.Held()) return false;
  plat::RemoveFile(PendingPath());
  return true;
}
