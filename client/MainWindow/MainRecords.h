#pragma once

#include <cstdint>
#include <string>

#include "plat/msg/Messages.h"

// Records the main window hands to the file-manager module with its requests. A reply record
// starts with the result code, then the window and the message the module answers with (the
// record's address as w). The window owns them; the module fills them.

struct ReplyRecord {
  std::int32_t code = 0;
  plat::HWND window = nullptr;
  plat::UINT message = 0;
};

// 1052: every later re-log-in result; code: 0 logged in, -10002 logging in, -10003 network
// down, other values failure codes.
struct ReloginRecord : ReplyRecord {};

// 1090 (query, filled during the call).
struct SettingsRecord : ReplyRecord {
  std::wstring passId;
  std::wstring unifiedId;
  std::wstring account;
  std::wstring downloadFolder;
  bool autoRun = false;
  bool floatingWindow = false;
  bool transferTips = false;
  bool photoBackup = false;
  std::int32_t userLevel = -1;  // -1 until the module fills it
  std::wstring usedSpace;
  std::wstring totalSpace;
};

// 1121: the account's two display texts; flag 0 shows the second.
struct AccountRecord : ReplyRecord {
  std::wstring first;
  std::wstring second;
  std::int32_t flag = 0;
};

// 1122: the space figures.
struct SpaceRecord : ReplyRecord {
  std::wstring text;
  std::wstring totalText;
  std::wstring usedText;
  std::wstring freeText;
  std::int32_t percentUsed = 0;
};

// 1138: the user level; code 0 when it was read.
struct LevelRecord : ReplyRecord {
  std::int32_t values[4] = {-1, -1, -1, -1};
  std::int32_t Level() const { return values[1]; }
};

// 1124: the note page, opened for the window.
struct NoteRequest : ReplyRecord {};
