#include "Settings/SdkSettingsService.h"

#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkUpgrade.h"

// The service fills a record of its own for the answer; the one passed here only has to
// live for the call.
int SdkSettingsService::GetSvcSetting(const std::wstring& account, SvcSettingAnswer answer, void* userData) {
  tagGetSvcSettingRes unused;
  return ::GetSvcSetting(tagGetSvcSettingReq{account}, unused, answer, userData);
}

int SdkSettingsService::SetSvcSetting(const std::wstring& account, const std::wstring& loginNotify,
                                      SetSettingAnswer answer, void* userData) {
  tagSetSvcSettingRes unused;
  return ::SetSvcSetting(tagSetSvcSettingReq{account, loginNotify}, unused, answer, userData);
}

int SdkSettingsService::GetUserRankInfo(const std::wstring& account, RankAnswer answer, void* userData) {
  UserRankInfo unused;
  return ::GetUserRankInfo(account, unused, reinterpret_cast<void*>(answer), userData);
}
