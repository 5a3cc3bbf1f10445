#include "server/src/config/ContactsApiSettings.h"

#include "server/src/config/IConfig.h"

namespace {

std::wstring SettingOr(const wchar_t* key, const wchar_t* fallback) {
  std::wstring value = CIConfig::GetConfigValue(key, L"SDK");
  return value.empty() ? fallback : value;
}

}  // namespace

std::wstring ContactsApiSettings::AppKey() { return SettingOr(L"ContactsAppKey", L"116db15167398508accf9cc7a063095b"); }

std::wstring ContactsApiSettings::AppSecret() {
  return SettingOr(L"ContactsAppSecret", L"99b8361d94248a153699a273b50b2524");
}
