#pragma once

#include <cstdint>
#include <string>

// What the views hand to a download, a copy or a move for each selected item.
struct ItemOperationRecord {
  std::int32_t folder = 0;  // 1 folder, 0 file
  std::wstring key;         // the item's Id
  std::wstring name;
  std::wstring parent;
  std::wstring digest;     // files only
  std::wstring cloudPath;  // the shown folder's Path, "/", the Id
  std::int64_t size = 0;   // files only, whole bytes
  std::int32_t read = 0;
  std::int32_t style = 0;
};
