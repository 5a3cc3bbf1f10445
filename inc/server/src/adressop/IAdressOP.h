#pragma once

#include <string>
#include <vector>

#include "plat/Export.h"
#include "plat/WinTypes.h"
#include "server/src/adressop/AdressOPRecords.h"

// The client of the contacts open API on the configured "WeiboOPAPIUrl" (over HTTPS when it
// names no scheme). Static operations, no state of their own: each request is a signed form
// POST (OpenApiForm.h) with the application key and secret of ContactsApiSettings, the
// account-centre ticket ("BrisaHao") and the access credentials ("access_token",
// "access_secret") of CLogin's token table. Any thread; no lock of the class.
//
// Callbacks are untyped pointers to functions void(int result, const Record& record); the
// record lives only for the call. Logs name sizes and codes, never a token, a secret, a
// signature base string or a contact.
class ORVANE_EXPORT CIAdressOP {
 public:
  CIAdressOP() = delete;

  // Exchanges the ticket for access credentials, stored in the token table by the reader.
  // Without a callback: the transport status when not 0, else the reader's result, on the
  // calling thread. With one: queued under 9000 (0, or -1 when not queued, with no callback
  // then); the dispatcher runs the reader and the callback on an engine thread with the
  // record's pUserData set. The parameter record is not read.
  static int authGetToken(const tagAuthGetTokenParam& param, tagAuthGetTokenRet& ret, void* callback,
                          void* userData);
  // The user's groups; the same forms under 9001.
  static int groupGetList(const tagGroupGetListParam& param, tagGroupGetListRet& ret, void* callback,
                          void* userData);
  // The contacts the query selects. Without a callback as above. With one: 0 once a worker
  // thread of this call runs (ret is not touched), -1 when none could be started (no
  // callback then). The worker sends the request, once more on failure, reads the reply
  // into a fresh record with pUserData set and calls back on its own thread with the
  // transport status (the service's result is the record's nErrorCode).
  static int itemGetList(const tagItemGetListParam& param, tagItemGetListRet& ret, void* callback, void* userData);

  // Asks every running contact-list worker to stop and waits up to ms (real time) for all
  // of them; true when none is left. A worker that sees the request skips what it has not
  // begun and calls no callback. Later calls start new workers. Call it before the library
  // unloads (the library's own stop at unload waits plat::Thread::kDestroyWaitMs).
  static bool StopItemWorkers(plat::DWORD ms);

  // -50 without "auth_getToken_response"; else "error_code" (missing: 0). Only a reply with
  // code 0 and a non-empty token and secret in "data" replaces the stored credentials; the
  // record gets what "data" holds in every case.
  static int ParseAuthGetTokenRet(const std::wstring& reply, tagAuthGetTokenRet& ret);
  // -50 for a reply that is not JSON (logged) or whose root is not an object; else
  // "error_code" (missing: 0) with the message and the first 5000 groups. A member of an
  // unexpected type reads as empty or 0.
  static int ParseGroupGetListRet(const std::wstring& reply, tagGroupGetListRet& ret);
  // The same for contacts: the first 5000, each with its phones normalised, its display
  // name and the pinyin of the name; an entry with a member of an unexpected type is left
  // out (its index logged). Texts are read as the JSON reader unescapes them, UTF-8 to wide.
  static int ParseItemGetListRet(const std::wstring& reply, tagItemGetListRet& ret);

  // The text up to and including the first flag, then the rest percent-encoded (UTF-8
  // bytes, all but ASCII letters and digits as %XX); empty when the flag does not occur.
  static std::wstring UrlEncodeFromFlag(const std::wstring& text, const std::wstring& flag);
  // The last eleven decimal digits of the number (all of them when fewer); nothing else.
  static std::wstring DealPhoneNo(const std::wstring& number);
  // out becomes the normalised form of each number; numbers and out may be one list.
  static void DealPhoneNoVec(const std::vector<std::wstring>& numbers, std::vector<std::wstring>& out);
  static void addVec(std::vector<std::wstring>& list, const std::vector<std::wstring>& more);

  // The "items" parameter of a query: a compact JSON object of its non-empty members in byte
  // order of their names, "null" when there is none.
  static std::wstring ItemsJson(const tagItemGetListParam& param);
};
