/*
 * Reads the push settings from the INI file of the program folder on top of the struct's defaults;
 * the domain and the host keep their default when their key reads as empty.
 */
#include "Push/PushHost/PushSettings.h"

#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

std::wstring Setting(const std::wstring& file, const wchar_t* key) { return plat::IniGetString(file, L"SDK", key); }

}  // namespace

PushSettings PushSettings::FromConfig() {
  const std::wstring file = plat::FromUtf8(plat::JoinPath(plat::ProgramDir(), "sdkconfig.ini"));
  PushSettings settings;
  if (std::wstring domain = Setting(file, L"PushDomain"); !domain.empty()) settings.domain = domain;
  if (std::wstring host = Setting(file, L"PushDefaultHost"); !host.empty()) settings.defaultHost = plat::ToUtf8(host);
  // Only the exact value 1 allows plain transport; 0, 2 or an absent key keeps TLS.
  settings.transport.plain = plat::IniGetInt(file, L"SDK", L"AllowPlainHttp", 0) == 1;
  settings.transport.caFile = plat::ToUtf8(Setting(file, L"CAFile"));
  return settings;
}
