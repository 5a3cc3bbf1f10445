/*
 * Reads and writes one account's ini file through the platform's profile functions. No value is
 * cached, so each getter asks the file anew and sees what was written before.
 */
#include "MainWindow/UserSettings.h"

#include <vector>

#include "Untils/Untils.h"
#include "plat/Ini.h"

namespace {

const wchar_t* const kBadgeSection = L"OrvaneeMgrFuntion";
const wchar_t* const kAdSection = L"AD";
const wchar_t* const kAdTime = L"time";
constexpr int kDefaultPushPeriodMs = 21600000;
constexpr plat::DWORD kListUnits = 32768;

// The entries of a double-null-terminated list.
std::vector<std::wstring> SplitList(const std::vector<wchar_t>& buffer) {
  std::vector<std::wstring> items;
  // Each step skips an item and its zero: for "a", "bc" the pointer moves by 2, then by 3, and
  // stops at the closing zero. An empty list stops at once.
  for (const wchar_t* p = buffer.data(); *p != L'\0'; p += items.back().size() + 1) items.emplace_back(p);
  return items;
}

std::vector<std::wstring> ReadList(const wchar_t* section, const std::wstring& file) {
  // Zero-filled, so a call that writes nothing leaves a valid empty list.
  std::vector<wchar_t> buffer(kListUnits, L'\0');
  if (section == nullptr)
    plat::GetPrivateProfileSectionNamesW(buffer.data(), kListUnits, file.c_str());
  else
    plat::GetPrivateProfileSectionW(section, buffer.data(), kListUnits, file.c_str());
  return SplitList(buffer);
}

}  // namespace

CUserSettings CUserSettings::ForAccount(const std::wstring& account) {
  std::wstring dir;
  Untils::GetUserDocDir(dir);
  dir += L"/" + account;
  // Made before the object is returned, so that a first write finds its folder.
  Untils::CreateDirPath(dir);
  return CUserSettings(dir + L"/OrvaneSet.ini");
}

bool CUserSettings::BadgeOn(const wchar_t* key) const { return plat::IniGetInt(path_, kBadgeSection, key, 1) == 1; }

void CUserSettings::ClearBadge(const wchar_t* key) const { plat::IniSetString(path_, kBadgeSection, key, L"0"); }

// A period of 0 or less would poll the service as fast as the timers run.
int CUserSettings::PushPeriodMs() const {
  const int period = plat::IniGetInt(path_, kAdSection, kAdTime, kDefaultPushPeriodMs);
  return period > 0 ? period : kDefaultPushPeriodMs;
}

std::wstring CUserSettings::SectionsText() const {
  std::wstring text;
  for (const std::wstring& section : ReadList(nullptr, path_)) {
    // A section AD holding time=5000 gives "[AD]", then "time=5000", each closed by a line break.
    text += L"[" + section + L"]\r\n";
    for (const std::wstring& line : ReadList(section.c_str(), path_)) text += line + L"\r\n";
  }
  return text;
}
