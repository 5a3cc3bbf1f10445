/*
 * Finds and reads the items appended to a program file. Open works backwards from the trailer to
 * the index, and ParseIndex turns the index into entries_, which Find searches. CopyTo, Read and
 * Verify share one checked read that differs just in its sink, while ReadChunk hands out unchecked
 * pieces. A successful Open has to come first, since the reads use its descriptor.
 */
#include "Resource/ResourceReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Resource/ByteOrder.h"
#include "Resource/Sha256.h"
#include "Resource/WriteAll.h"

namespace setupres {

namespace {

constexpr std::uint32_t kMaxTypeLength = 64;
constexpr std::uint64_t kChunk = 1 << 20;

// Reads the item through sink and checks its digest at the end.
template <typename Sink>
int ReadCheckedFrom(const ResourceReader& reader, const ResourceEntry& entry, Sink&& sink) {
  // The digest is known after the last chunk, when sink has already taken all the bytes, so a
  // caller must discard them on EBADMSG. A failed read or sink returns its own code before any
  // comparison.
  Sha256 sha;
  const int rc = reader.ReadRange(entry.offset, entry.size, [&](const std::string& chunk) {
    sha.Add(chunk);
    return sink(chunk);
  });
  if (rc != 0) return rc;
  return sha.Finish() == entry.sha256 ? 0 : EBADMSG;
}

}  // namespace

int ResourceReader::Open(const std::string& path) {
  // Cleared first, so a failed Open leaves no entries of an earlier file behind.
  entries_.clear();
  fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd_.Valid()) return errno;
  struct stat info {};
  if (::fstat(fd_.Get(), &info) != 0) return errno;
  const auto fileSize = static_cast<std::uint64_t>(info.st_size);
  if (fileSize < kTrailerSize) return ENOENT;
  std::string trailer(kTrailerSize, '\0');
  if (int rc = ReadAt(fileSize - kTrailerSize, trailer.data(), trailer.size())) return rc;
  if (std::memcmp(trailer.data(), kResourceMagic, sizeof(kResourceMagic)) != 0) return ENOENT;
  std::size_t pos = sizeof(kResourceMagic);
  std::uint64_t indexOffset = 0;
  std::uint64_t indexSize = 0;
  // A view that owns no bytes; the trailer string must outlive the comparison below.
  std::string_view digest;
  TakeLe(trailer, &pos, &indexOffset);
  TakeLe(trailer, &pos, &indexSize);
  TakeBytes(trailer, &pos, 32, &digest);
  const std::uint64_t indexEnd = fileSize - kTrailerSize;
  // The index must fill the gap up to the trailer exactly. In a 1000-byte file the trailer starts
  // at 944, so offset 900 needs size 44. Testing the offset first keeps the unsigned subtraction
  // from wrapping, and the size cap bounds the allocation that follows.
  if (indexSize > kMaxIndexSize || indexOffset > indexEnd || indexEnd - indexOffset != indexSize) return EBADMSG;
  std::string index(static_cast<std::size_t>(indexSize), '\0');
  if (int rc = ReadAt(indexOffset, index.data(), index.size())) return rc;
  const Digest computed = Sha256::Of(index);
  if (std::memcmp(computed.data(), digest.data(), computed.size()) != 0) return EBADMSG;
  return ParseIndex(index, indexOffset);
}

// limit is where the index starts, so it is also the end of the items' bytes. One bad entry drops
// the whole list; an empty index is valid and gives no entries.
int ResourceReader::ParseIndex(const std::string& index, std::uint64_t limit) {
  std::size_t pos = 0;
  while (pos < index.size()) {
    ResourceEntry entry;
    std::uint32_t typeLength = 0;
    std::string_view type;
    std::string_view digest;
    if (!TakeLe(index, &pos, &typeLength) || typeLength == 0 || typeLength > kMaxTypeLength ||
        !TakeBytes(index, &pos, typeLength, &type) || !TakeLe(index, &pos, &entry.number) ||
        !TakeLe(index, &pos, &entry.mode) || !TakeLe(index, &pos, &entry.offset) ||
        !TakeLe(index, &pos, &entry.size) || !TakeBytes(index, &pos, 32, &digest)) {
      entries_.clear();
      return EBADMSG;
    }
    // Written as a subtraction because offset + size could overflow. With limit 900, offset 850
    // allows a size of up to 50.
    if (entry.offset > limit || limit - entry.offset < entry.size) {
      entries_.clear();
      return EBADMSG;
    }
    entry.type = std::string(type);
    std::memcpy(entry.sha256.data(), digest.data(), digest.size());
    entries_.push_back(std::move(entry));
  }
  return 0;
}

// The first match wins if an index repeats a type and number. The pointer goes into entries_, so
// the next Open invalidates it.
const ResourceEntry* ResourceReader::Find(const std::string& type, std::uint32_t number) const {
  for (const ResourceEntry& entry : entries_)
    if (entry.type == type && entry.number == number) return &entry;
  return nullptr;
}

int ResourceReader::CopyTo(const ResourceEntry& entry, int fd) const {
  return ReadCheckedFrom(*this, entry, [fd](const std::string& chunk) { return WriteAll(fd, chunk); });
}

int ResourceReader::Read(const ResourceEntry& entry, std::string* bytes) const {
  // Emptied first because the sink appends. On failure the string keeps the chunks read so far.
  bytes->clear();
  return ReadCheckedFrom(*this, entry, [bytes](const std::string& chunk) {
    bytes->append(chunk);
    return 0;
  });
}

int ResourceReader::Verify(const ResourceEntry& entry) const {
  return ReadCheckedFrom(*this, entry, [](const std::string&) { return 0; });
}

int ResourceReader::ReadChunk(const ResourceEntry& entry, std::uint64_t* pos, std::string* chunk) const {
  // Clamping *pos to the size makes a position at or past the end give an empty chunk. An item of
  // 1.5 MiB comes as 1 MiB, 0.5 MiB, then nothing.
  chunk->resize(static_cast<std::size_t>(std::min<std::uint64_t>(entry.size - std::min(*pos, entry.size), kChunk)));
  if (int rc = ReadAt(entry.offset + *pos, chunk->data(), chunk->size())) return rc;
  *pos += chunk->size();
  return 0;
}

int ResourceReader::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    // pread takes the offset as an argument, so reads neither use nor move the descriptor's own
    // position.
    const ssize_t got = ::pread(fd_.Get(), out, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    // The file ended before the requested range did, so it is reported as damaged.
    if (got == 0) return EBADMSG;
    out += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return 0;
}

}  // namespace setupres
