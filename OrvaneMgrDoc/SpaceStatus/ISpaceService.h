#pragma once

#include <string>

#include "server/src/user/UserRecords.h"

// What the space status asks of the service. Any thread.
class ISpaceService {
 public:
  using DiskInfoAnswer = RequestCallback<tagGetDiskInfoRet>;

  virtual ~ISpaceService() = default;
  // The signed-in account; empty while there is none (then nothing is asked).
  virtual std::wstring Account() = 0;
  // Asks for the account's quota: 0 when the request went out, and then answer runs later,
  // once, on another thread with userData in the record; any other value: no answer comes.
  virtual int GetDiskInfo(const std::wstring& account, DiskInfoAnswer answer, void* userData) = 0;
};
