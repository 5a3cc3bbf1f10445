#pragma once

#include <string>

#include "server/src/public/PublicRecords.h"
#include "server/src/register/RegisterRecords.h"

// The service requests of the settings (the flat API's GetSvcSetting, SetSvcSetting and
// GetUserRankInfo). Each returns at once: 0 when sent, else a failure code and no answer
// comes (-10: no network). Answers run later on a service thread with the result and the
// record, valid only during the call; userData comes back as given.
class ISettingsService {
 public:
  using SvcSettingAnswer = void (*)(int result, const tagGetSvcSettingRes& record);
  using SetSettingAnswer = void (*)(int result, const tagSetSvcSettingRes& record);
  using RankAnswer = void (*)(int result, const UserRankInfo& record, void* userData);

  virtual ~ISettingsService() = default;
  // The answer's record carries userData in pUserData.
  virtual int GetSvcSetting(const std::wstring& account, SvcSettingAnswer answer, void* userData) = 0;
  virtual int SetSvcSetting(const std::wstring& account, const std::wstring& loginNotify, SetSettingAnswer answer,
                            void* userData) = 0;
  virtual int GetUserRankInfo(const std::wstring& account, RankAnswer answer, void* userData) = 0;
};
