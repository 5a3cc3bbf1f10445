#pragma once

#include <cstddef>
#include <string>

#include "http/wininet/WinInetRequest.h"
#include "plat/http/HttpTypes.h"

// Keeps the whole body of a WinInet reply as it arrived, up to the answer limit of the HTTP
// client library: a body that would pass it ends the transfer, is dropped and marks the
// reply too large. A body past a few hundred KiB takes room for the whole limit at once
// (pages not written stay untouched), so that growing never holds two copies of it.
class CWinInetReplyBuffer final : public IWinInetSink {
 public:
  bool OnData(const char* data, std::size_t size) override {
    if (size > kLimit - bytes.size()) {
      std::string().swap(bytes);
      tooLarge_ = true;
      return false;
    }
    if (bytes.size() + size > bytes.capacity() && bytes.size() + size > kGrowAlone) bytes.reserve(kLimit);
    bytes.append(data, size);
    return true;
  }
  bool TooLarge() const { return tooLarge_; }

  static constexpr std::size_t kLimit = plat::http::kDefaultMaxAnswerBytes;
  static constexpr std::size_t kGrowAlone = std::size_t{256} << 10;

  std::string bytes;

 private:
  bool tooLarge_ = false;
};
