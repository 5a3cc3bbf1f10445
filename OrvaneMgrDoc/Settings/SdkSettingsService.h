/*
 * Passes each settings request on to the SDK function of the same name, handing back its return
 * code unchanged and leaving the answer to the given callback.
 */
#pragma once

#include <string>

#include "Settings/ISettingsService.h"

// The requests through libQuorelSdk.so.
class SdkSettingsService : public ISettingsService {
 public:
  int GetSvcSetting(const std::wstring& account, SvcSettingAnswer answer, void* userData) override;
  int SetSvcSetting(const std::wstring& account, const std::wstring& loginNotify, SetSettingAnswer answer,
                    void* userData) override;
  int GetUserRankInfo(const std::wstring& account, RankAnswer answer, void* userData) override;
};
