/*
 * Looks both credentials up through CIConfig, so the configured directory decides which file
 * supplies them.
 */
#include "server/src/config/ContactsApiSettings.h"

#include "server/src/config/IConfig.h"

std::wstring ContactsApiSettings::AppKey() { return CIConfig::GetConfigValue(L"ContactsAppKey", L"SDK"); }

std::wstring ContactsApiSettings::AppSecret() { return CIConfig::GetConfigValue(L"ContactsAppSecret", L"SDK"); }
