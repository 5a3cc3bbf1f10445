#pragma once

#include <string>

#include "plat/Export.h"

// Compresses one file into a gzip file: a pair of paths, opened, compressed and closed by
// each ZipFile call. Any thread; one call per object at a time.
class ORVANE_EXPORT CGZipFile {
 public:
  CGZipFile(const std::wstring& source, const std::wstring& target);
  CGZipFile(const CGZipFile&) = default;
  CGZipFile& operator=(const CGZipFile&) = default;
  ~CGZipFile() = default;

  // flag 0 does nothing and gives 0. Otherwise the source (read-only, shared) is compressed
  // in chunks of 5,120 bytes into a file beside the target that replaces the target once it
  // is complete: 1 then, else 0 with the target as it was.
  int ZipFile(int flag);

 private:
  std::wstring source_;
  std::wstring target_;
};
