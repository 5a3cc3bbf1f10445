#pragma once

#include <string>

#include "plat/Export.h"
#include "server/src/register/RegisterRecords.h"

namespace Oxel {

// The user's level and experience ("/devapp/oxel_BRZRank.IRank", signed with the account
// service's user and token) and account creation with a dynamic password
// ("/fernix/createUser.do"), both on the base address given to the object. The caller picks
// that address; requests carrying the token or passwords belong on an HTTPS one.
//
// One caller at a time per object. Asynchronous requests file their callback under 9600
// (rank) or 9601 (creation) themselves; the dispatcher reads the reply on an engine thread
// and calls back with (result, record, user data). The object may be destroyed as soon as a
// call returns.
class ORVANE_EXPORT IRank {
 public:
  explicit IRank(const std::wstring& baseUrl);
  IRank(const IRank& other) = default;
  IRank& operator=(const IRank& other) = default;
  ~IRank() = default;

  // sync non-zero: the reader's result over the reply text (-1 when the exchange failed,
  // for its text holds no "result"). Otherwise the queueing result: 0 queued, -1 not.
  int getUsrRank(const std::wstring& account, UserRankInfo& info, int sync, void* callback, void* userData);
  // With a callback: queued, and an empty record at once (also when not queued). Without:
  // the record the reader filled.
  ResultOfCreateUser createUser(std::wstring msisdn, std::wstring dynamicPassword, std::wstring passPassword,
                                std::wstring clientType, void* callback, void* userData);

  // -1 without "result" or with an empty resultCode; another code zeroes the record and is
  // the result; 0 reads exp, level and nextExp.
  int ParseQueryUserRankResult(std::wstring reply, UserRankInfo& info);
  // The value of "return" with "return" and "desc" stored; without "root": "-1", a fixed
  // description and -1.
  int ParseCreateUserResult(std::wstring reply, ResultOfCreateUser& result);

 private:
  std::wstring m_strBaseUrl;
};

}  // namespace Oxel
