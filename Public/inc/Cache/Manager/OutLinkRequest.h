#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/WinTypes.h"
#include "server/src/share/OutLinkRecords.h"

// What the share-link dialog and the share-link view hand to the share-link edits and get
// back in their answer. The caller owns it and keeps it alive until the answer came; the
// task writes result and links from the service's thread before it is done.
struct OutLinkRequest {
  std::int32_t result = 0;
  plat::HWND replyWindow = nullptr;
  std::int32_t replyMessage = 0;
  std::vector<tagOutLinkResOne> links;
  plat::HWND secondWindow = nullptr;
  std::wstring resultText;
};
