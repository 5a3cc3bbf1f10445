#pragma once

#include <string>

// One received shared folder and who shared it: a row of SharerTable.
struct SharerRecord {
  std::wstring FolderId;
  std::wstring Number;
  std::wstring Name;
  std::wstring ShareTime;
};
