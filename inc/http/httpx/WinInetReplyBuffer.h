#pragma once

#include <cstddef>
#include <string>

#include "http/wininet/WinInetRequest.h"

// Keeps the whole body of a WinInet reply as it arrived.
class CWinInetReplyBuffer final : public IWinInetSink {
 public:
  bool OnData(const char* data, std::size_t size) override {
    bytes.append(data, size);
    return true;
  }

  std::string bytes;
};
