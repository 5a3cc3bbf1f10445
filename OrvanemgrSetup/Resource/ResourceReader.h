#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Resource/ResourceFormat.h"
#include "plat/UniqueFd.h"

namespace setupres {

// Reads the resources appended to a program file (ResourceFormat.h). One thread at a time.
// Results are 0 or an errno value: ENOENT for a file or an item that is not there,
// EBADMSG for a damaged file (a trailer, an index or an item whose digest does not match),
// the system's code of a failed read or write (ENOSPC for a full disk).
class ResourceReader {
 public:
  ResourceReader() = default;
  ResourceReader(const ResourceReader&) = delete;
  ResourceReader& operator=(const ResourceReader&) = delete;

  // Opens the file and reads its index; a file without resources gives ENOENT.
  int Open(const std::string& path);
  // The running program's own file.
  int OpenSelf() { return Open("/proc/self/exe"); }

  const std::vector<ResourceEntry>& Entries() const { return entries_; }
  // Null when there is no item of that type and number.
  const ResourceEntry* Find(const std::string& type, std::uint32_t number) const;

  // Copies the item to fd, checking its digest; on EBADMSG the bytes written must not be
  // used (the caller removes them).
  int CopyTo(const ResourceEntry& entry, int fd) const;
  // The item's bytes, checked; for small items.
  int Read(const ResourceEntry& entry, std::string* bytes) const;
  // Reads the whole item and checks its digest: 0 or EBADMSG.
  int Verify(const ResourceEntry& entry) const;
  // The item's next chunk from *pos on (empty at its end), moving *pos past it; unchecked,
  // so Verify the item first.
  int ReadChunk(const ResourceEntry& entry, std::uint64_t* pos, std::string* chunk) const;

  // Reads size bytes at offset of the file, in chunks, handing each to sink (which returns
  // 0 or an errno value that stops the read); no digest is checked here.
  template <typename Sink>
  int ReadRange(std::uint64_t offset, std::uint64_t size, Sink&& sink) const;

 private:
  int ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;
  int ParseIndex(const std::string& index, std::uint64_t limit);

  plat::UniqueFd fd_;
  std::vector<ResourceEntry> entries_;
};

template <typename Sink>
int ResourceReader::ReadRange(std::uint64_t offset, std::uint64_t size, Sink&& sink) const {
  std::string chunk;
  while (size > 0) {
    chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, 1 << 20)));
    if (int rc = ReadAt(offset, chunk.data(), chunk.size())) return rc;
    if (int rc = sink(chunk)) return rc;
    offset += chunk.size();
    size -= chunk.size();
  }
  return 0;
}

}  // namespace setupres
