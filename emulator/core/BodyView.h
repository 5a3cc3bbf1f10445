#pragma once

#include <cstdint>
#include <string_view>

#include "core/Request.h"

namespace emu {

class BodyFile;

// A request's body, wherever it is: in memory, or in the body's file. Valid while the
// request lives.
class BodyView {
 public:
  static BodyView Of(const Request& request);

  std::uint64_t Size() const { return size_; }
  // Writes the bytes to fd at offset. 0 or an errno value.
  int WriteTo(int fd, std::uint64_t offset) const;

 private:
  std::string_view memory_;
  const BodyFile* file_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace emu
