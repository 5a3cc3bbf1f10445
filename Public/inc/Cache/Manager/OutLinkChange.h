#pragma once

#include <cstdint>
#include <string>

// A change of one share link: its password (passwdOpr 2 a new one, 1 none) and its name.
struct OutLinkChange {
  std::wstring linkID;
  std::int32_t passwdOpr = 0;
  std::wstring linkName;
};
