#pragma once

#include <string>

// One row of T_CONFIG.
struct tagConfigItem {
  std::wstring name;
  std::wstring value;
};
