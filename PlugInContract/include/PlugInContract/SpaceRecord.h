#pragma once

#include <cstdint>
#include <string>

#include "plat/WinTypes.h"

// l of Notify 1122: the host's space record, whose window and message the file-manager
// module answers with. The answer's w is a record of this type holding the figures; it is
// valid while the host handles the message.
struct tagSpaceRecord {
  std::int32_t code = 0;
  plat::HWND window = nullptr;
  plat::UINT message = 0;
  std::wstring text;
  std::wstring totalText;
  std::wstring usedText;
  std::wstring freeText;
  std::int32_t percentUsed = 0;
};
