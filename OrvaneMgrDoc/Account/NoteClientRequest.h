#pragma once

#include <cstddef>
#include <string>

#include "plat/WinTypes.h"

// What the note-client starter gets: the host window to answer, the account, the service
// token and the product's name and version, each cut to its room.
struct NoteClientRequest {
  static constexpr std::size_t kAccountRoom = 18;
  static constexpr std::size_t kTokenRoom = 1022;
  static constexpr std::size_t kProductRoom = 8;
  static constexpr std::size_t kVersionRoom = 18;

  plat::HWND window = nullptr;
  std::wstring account;
  std::wstring token;
  std::wstring product;
  std::wstring version;
};
