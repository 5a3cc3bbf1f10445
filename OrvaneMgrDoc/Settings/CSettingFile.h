#pragma once

#include <string>

class ISettingsSession;

// The per-user settings file <data folder>/<account>/OrvaneSet.ini of the current account,
// section "ORVANETRAY" by default. Nothing is read or written while no account is set or
// the account is no plain folder name (accountfolder): reads then answer their
// failure value. Other units keep keys of their own in the same file. Any thread.
class CSettingFile {
 public:
  static constexpr wchar_t kSection[] = L"ORVANETRAY";

  explicit CSettingFile(ISettingsSession& session);

  // The value (at most 1023 characters, def when the key is missing) and true when it has
  // any character; false otherwise.
  bool ReadUserSetting(const std::wstring& key, const std::wstring& section, const std::wstring& def,
                       std::wstring& value) const;
  // The outcome of the write is not reported.
  void WriteUserSetting(const std::wstring& key, const std::wstring& value, const std::wstring& section) const;

  bool GetTransferTips() const;  // missing: false
  void SetTransferTips(bool on) const;
  bool GetShowSuspension() const;  // missing: true
  void SetShowSuspension(bool on) const;
  bool GetBackupPhoto() const;  // missing: true
  void SetBackupPhoto(bool on) const;
  int GetUserLevel() const;  // missing or no account: -1
  void SetUserLevel(int level) const;
  std::wstring GetUsedBrz() const;
  void SetUsedBrz(const std::wstring& text) const;
  std::wstring GetTotalBrz() const;
  void SetTotalBrz(const std::wstring& text) const;

 private:
  // Empty when no file may be used.
  std::wstring FilePath() const;
  bool ReadFlag(const wchar_t* key, const wchar_t* def) const;
  void WriteFlag(const wchar_t* key, bool on) const;

  ISettingsSession& session_;
};
