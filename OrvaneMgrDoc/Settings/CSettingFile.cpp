/*
 * Reads and writes one account's settings as text in an INI file, with typed getters and setters
 * on top of two string calls. Each access asks the session for the account and builds the path
 * anew, so a change of account takes effect on the next call. Flags are kept as "1" or "0" and the
 * level as a decimal number, while the two BRZ values pass through as plain text.
 */
#include "Settings/CSettingFile.h"

#include <vector>

#include "Database/AccountFolder.h"
#include "Settings/ISettingsSession.h"
#include "Untils/Untils.h"
#include "plat/Ini.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kValueRoom = 1024;

}  // namespace

CSettingFile::CSettingFile(ISettingsSession& session) : session_(session) {}

// The account folder is made as a real folder when missing; a link in its place refuses.
std::wstring CSettingFile::FilePath() const {
  const std::wstring account = session_.Account();
  std::wstring dataDir;
  // An empty account stops here, before a path is built from it; the empty result makes reads fail
  // and writes do nothing.
  if (account.empty() || !Untils::GetUserDocDir(dataDir)) return {};
  const std::string folder = accountfolder::Make(plat::ToUtf8(dataDir), account);
  return folder.empty() ? std::wstring() : plat::FromUtf8(folder) + L"/OrvaneSet.ini";
}

bool CSettingFile::ReadUserSetting(const std::wstring& key, const std::wstring& section, const std::wstring& def,
                                   std::wstring& value) const {
  const std::wstring file = FilePath();
  if (file.empty()) return false;
  std::vector<wchar_t> buffer(kValueRoom, L'\0');
  const plat::DWORD copied =
      plat::GetPrivateProfileStringW(section.c_str(), key.c_str(), def.c_str(), buffer.data(), kValueRoom, file.c_str());
  // The count leaves out the closing null, so zero means an empty value; value then stays as the
  // caller had it.
  if (copied == 0) return false;
  value.assign(buffer.data(), copied);
  return true;
}

void CSettingFile::WriteUserSetting(const std::wstring& key, const std::wstring& value,
                                    const std::wstring& section) const {
  const std::wstring file = FilePath();
  if (file.empty()) return;
  plat::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str());
}

// Only the exact text "1" is true. The default covers a missing key, not a missing path:
// ShowSuspension, with default "1", reads true when its key is absent but false when no account is
// set.
bool CSettingFile::ReadFlag(const wchar_t* key, const wchar_t* def) const {
  std::wstring value;
  return ReadUserSetting(key, kSection, def, value) && value == L"1";
}

void CSettingFile::WriteFlag(const wchar_t* key, bool on) const { WriteUserSetting(key, on ? L"1" : L"0", kSection); }

bool CSettingFile::GetTransferTips() const { return ReadFlag(L"TransferTips", L"0"); }
void CSettingFile::SetTransferTips(bool on) const { WriteFlag(L"TransferTips", on); }
bool CSettingFile::GetShowSuspension() const { return ReadFlag(L"ShowSuspension", L"1"); }
void CSettingFile::SetShowSuspension(bool on) const { WriteFlag(L"ShowSuspension", on); }
bool CSettingFile::GetBackupPhoto() const { return ReadFlag(L"BackupPhoto", L"1"); }
void CSettingFile::SetBackupPhoto(bool on) const { WriteFlag(L"BackupPhoto", on); }

int CSettingFile::GetUserLevel() const {
  std::wstring value;
  if (!ReadUserSetting(L"UserLevel", kSection, L"-1", value)) return -1;
  return static_cast<int>(Untils::StringToInt64(value));
}

void CSettingFile::SetUserLevel(int level) const { WriteUserSetting(L"UserLevel", std::to_wstring(level), kSection); }

std::wstring CSettingFile::GetUsedBrz() const {
  std::wstring value;
  // A failed read leaves value empty, so the outcome needs no check.
  ReadUserSetting(L"UsedBRZ", kSection, L"", value);
  return value;
}

void CSettingFile::SetUsedBrz(const std::wstring& text) const { WriteUserSetting(L"UsedBRZ", text, kSection); }

std::wstring CSettingFile::GetTotalBrz() const {
  std::wstring value;
  ReadUserSetting(L"TotalBRZ", kSection, L"", value);
  return value;
}

void CSettingFile::SetTotalBrz(const std::wstring& text) const { WriteUserSetting(L"TotalBRZ", text, kSection); }
