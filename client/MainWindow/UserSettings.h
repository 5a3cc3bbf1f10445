#pragma once

#include <string>
#include <utility>

// The per-user settings file "OrvaneSet.ini" in the account's folder of the data folder:
// new-feature badges and the push period. Holds only the path. GUI thread.
class CUserSettings {
 public:
  // The file of the account (the folder is made when missing).
  static CUserSettings ForAccount(const std::wstring& account);
  explicit CUserSettings(std::wstring path) : path_(std::move(path)) {}

  const std::wstring& Path() const { return path_; }

  // A badge's key of "OrvaneeMgrFuntion": 1 (the default) shows it.
  bool BadgeOn(const wchar_t* key) const;
  // The feature was used: the key becomes "0".
  void ClearBadge(const wchar_t* key) const;
  // "time" of "AD": the push period in ms, 21,600,000 when missing or not positive.
  int PushPeriodMs() const;
  // Every section in square brackets, each followed by its "key=value" lines.
  std::wstring SectionsText() const;

 private:
  std::wstring path_;
};

// Keys of the badges.
inline constexpr wchar_t kBadgeBackup[] = L"Orvanemgr_AutoBackup";
inline constexpr wchar_t kBadgeLock[] = L"Orvanemgr_LockUI";
inline constexpr wchar_t kBadgeRss[] = L"Orvanemgr_Rss";
