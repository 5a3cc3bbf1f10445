#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plat/UniqueFd.h"

namespace deltasum {

// A file created or truncated for writing, written through a buffer. Owns the descriptor.
// A failed write sticks: later writes do nothing and Close reports it.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Create(const char* path);
  bool Write(const void* data, std::size_t size);
  bool Write(const std::string& text) { return Write(text.data(), text.size()); }
  // Writes what is buffered and closes; false when any write or the close failed.
  bool Close();

 private:
  bool Flush();

  plat::UniqueFd fd_;
  bool failed_ = false;
  std::vector<char> buffer_;
};

}  // namespace deltasum
