#pragma once

#include <string>

// A download the window starts (action kStartFile) or hands back to the transfer manager
// (any other action, so that later edits upload again) once it has finished.
struct PendingOpen {
  static constexpr int kStartFile = 2;

  int action = 0;
  std::wstring folder;  // the local folder the file lands in
  std::wstring id;
  std::wstring name;
  std::wstring parentId;
  std::wstring extra;
};
