#pragma once

#include <string>

#include "plat/Export.h"
#include "server/src/user/UserRecords.h"

// The disk-information class: the user's disk quota and log-in history entry, posted to
// base address + "/devapp/IUser". All members are static; the class is never instantiated.
//
// Results: 0 success; -1 before Init (nothing sent, no callback) and for an asynchronous
// request the engine refused (no callback follows); a failed synchronous exchange's
// transport code; -50 a reply without "result"; otherwise the server's resultCode, where
// an absent or non-numeric one counts as 0 and the payload is read.
//
// Synchronous calls block the calling thread in the HTTP layer. Asynchronous calls return
// at once with the record untouched; the caller files the record's lpFunction under the
// operation's code first (301 for GetDiskInfo). The callback runs on an engine thread
// with a fresh record that lives only for the call.
class ORVANE_EXPORT CIUser {
 public:
  // Stores the session and builds the header block (no session id, no Accept line); the
  // last call wins. Logs the user and the address, never the token. Any thread. Hooked
  // into CAas::InitServer.
  static void InitIUser(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                        const std::wstring& deviceId);

  static int GetDiskInfo(const tagGetDiskInfoParam& param, tagGetDiskInfoRet& ret, bool async, void* userData);
  // "freeDiskSize", then "diskSize" after it (or from the start when it is missing).
  static int ParseGetDiskInfo(const std::wstring& reply, tagGetDiskInfoRet& ret);

  // Synchronous only: with async set it sends nothing and returns -1 (no operation code of
  // its own, so no row could take the reply).
  static int GetLoginLog(const tagGetLoginLogParam& param, tagGetLoginLogRet& ret, bool async);
  // The first "loginLog": every field in any order, a missing one emptied.
  static int ParseGetLoginLog(const std::wstring& reply, tagGetLoginLogRet& ret);

 private:
  CIUser() = default;
  ~CIUser() = default;

  static std::wstring GetHttpHeader();
};
