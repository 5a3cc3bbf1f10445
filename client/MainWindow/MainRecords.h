#pragma once

#include <cstdint>
#include <string>

#include "PlugInContract/AccountRecords.h"
#include "PlugInContract/LoginRecords.h"
#include "PlugInContract/SettingsRecords.h"
#include "PlugInContract/SpaceRecord.h"
#include "plat/msg/Messages.h"

// Records the main window hands to the file-manager module with its requests. A reply record
// starts with the result code, then the window and the message the module answers with (the
// record's address as w). The window owns them; the module fills them.

struct ReplyRecord {
  std::int32_t code = 0;
  plat::HWND window = nullptr;
  plat::UINT message = 0;
};

// 1052: every later re-log-in result; nResult: 0 logged in, -10002 logging in, -10003
// network down, other values failure codes. The file-manager module's reply record.
using ReloginRecord = LoginReply;

// 1090 (query, filled during the call): the file-manager module's settings record.
using SettingsRecord = tagUserSettingsRecord;

// 1121: the account's two display texts; flag 0 shows the second.
// The file-manager module's log-in reply: its second and third strings after the message
// (strTicket, strAccount) are the two display texts, the account and the PASS_ID.
struct AccountRecord : LoginReply {
  std::int32_t flag = 0;
  const std::wstring& First() const { return strTicket; }
  const std::wstring& Second() const { return strAccount; }
  // The text the flag chooses; the other one when that is empty (an account without a
  // pass identifier still shows its number).
  const std::wstring& Shown() const {
    const std::wstring& chosen = flag == 0 ? Second() : First();
    return chosen.empty() ? (flag == 0 ? First() : Second()) : chosen;
  }
};

// 1122: the space figures; the file-manager module's own record.
using SpaceRecord = tagSpaceRecord;

// 1138: the user level; code 0 when it was read.
struct LevelRecord : ReplyRecord {
  std::int32_t values[4] = {-1, -1, -1, -1};
  std::int32_t Level() const { return values[1]; }
};

// 1124: the note page, opened for the window; the file-manager module's account reply.
using NoteRequest = tagAccountReply;
