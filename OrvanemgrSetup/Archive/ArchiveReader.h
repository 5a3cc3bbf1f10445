#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace setuparchive {

// Where the compressed bytes come from: each call puts the next chunk into *chunk (empty at
// the end) and returns 0, or an errno value that stops the read.
using ChunkSource = std::function<int(std::string* chunk)>;

// What an archive holds, in order. Each call returns 0, or an errno value that stops the
// read and becomes its result. Paths have passed IsSafeArchivePath.
class IArchiveSink {
 public:
  virtual ~IArchiveSink() = default;
  virtual int Totals(std::uint64_t files, std::uint64_t bytes) = 0;
  virtual int Folder(const std::string& path, std::uint32_t mode) = 0;
  virtual int BeginFile(const std::string& path, std::uint32_t mode, std::uint64_t size) = 0;
  virtual int FileData(std::string_view bytes) = 0;
  virtual int EndFile() = 0;
};

// Reads an archive (ArchiveFormat.h) from source into sink. 0 once the end record was read
// and the stream ended with it; EBADMSG for damaged or unsafe content (nothing is passed on
// past the first fault), or the first error of the source or the sink.
int ReadArchive(const ChunkSource& source, IArchiveSink& sink);

}  // namespace setuparchive
