#pragma once

#include <cstdint>

// One report of a package download, handed across deliverables in this fixed layout.
// Reports of state 2 and 3 carry 0 for total, done and speed. Texts are zero-terminated
// UTF-16; a longer path or text is cut to fit.
struct tagUpgradeProgress {
  int nState;                  // 1 downloading, 2 finished, 3 failed
  char16_t szFilePath[260];    // the target path, also in temporary-file mode
  std::uint64_t nTotalSize;
  std::uint64_t nDownloadSize;
  double dSpeed;               // KiB per second
  char16_t szText[1024];       // empty when the report carries no text
};

// Receives each report by value, on the thread that made it.
using UpgradeProgressCallback = void (*)(tagUpgradeProgress progress);
