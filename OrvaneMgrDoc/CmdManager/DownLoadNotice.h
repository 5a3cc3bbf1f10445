#pragma once

#include <string>

// lParam of window message 4992 to the file-manager window (sent; the record lives on the
// sender's stack for the call): one item that starts downloading.
struct tagDownLoadNotice {
  int reserved = 0;
  int source = 2;  // the request's nSource
  std::wstring destination;
  std::wstring id;
  std::wstring parentId;
  std::wstring name;
  std::wstring sharePath;  // source 1 only
};

inline constexpr unsigned kMsgDownLoadNotice = 4992;
