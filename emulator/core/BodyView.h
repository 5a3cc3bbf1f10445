#pragma once

#include <cstdint>
#include <string_view>

#include "core/Request.h"

namespace emu {

class BodyFile;

// A request's body or its first bytes, wherever they are: in memory, or at the start of the
// body's file. Valid while the request lives.
class BodyView {
 public:
  static BodyView Of(const Request& request);

  std::uint64_t Size() const { return size_; }
  // The first n bytes (all of them when there are fewer).
  BodyView First(std::uint64_t n) const;
  bool InMemory() const { return file_ == nullptr; }
  // The body's whole file, when the view is one; null otherwise.
  const BodyFile* WholeFile() const;
  // The bytes of a body held in memory; empty for one in a file.
  std::string_view Memory() const { return memory_; }
  // Writes the bytes to fd at offset. 0 or an errno value.
  int WriteTo(int fd, std::uint64_t offset) const;

 private:
  std::string_view memory_;
  const BodyFile* file_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace emu
