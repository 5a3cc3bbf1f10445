#pragma once

#include <string>

// Where the upgrade keeps its state: the values of the registry key
// "Software\Veltrane\Orvanemgr\UpgradeClientInfo" (HKEY_CURRENT_USER), the private download
// folder "OrvanemgrUpgrade" under the per-user data folder with the package under a fixed
// name, and "Upgrade.ini" there. Any thread; nothing is cached.
namespace UpgradeStore {

inline constexpr wchar_t kKey[] = L"Software\\Veltrane\\Orvanemgr\\UpgradeClientInfo";
// The version, address and MD5 for which the package on disk was started: a partial
// package is resumed only for the same address and MD5.
inline constexpr wchar_t kDownloadVersion[] = L"ClientDownloadVersion";
inline constexpr wchar_t kDownloadUrl[] = L"ClientDownloadUrl";
inline constexpr wchar_t kDownloadMd5[] = L"ClientDownloadMd5";
// The version for which the user ticked "do not remind" in an upgrade question.
inline constexpr wchar_t kNotShowTipMsg[] = L"NotShowTipMsg";

// A string value of the key; false when it is missing, not a string or longer than 2046
// bytes as UTF-16 with its terminator (value then untouched).
bool ReadValue(const std::wstring& name, std::wstring& value);
// Creates the key when missing; true when written.
bool WriteValue(const std::wstring& name, const std::wstring& value);

// The download folder, made when missing, a folder of this user with mode 0700 (a link, a
// foreign folder or one that cannot be made gives empty, logged).
std::wstring PackageFolder();
// The package: the folder and the fixed name "OrvanemgrSetup"; empty without a folder.
std::wstring PackagePath();
// "Upgrade.ini" in the download folder; empty without a folder.
std::wstring UpgradeIniPath();

// Copies "version" of section "UPGRADE" of "Upgrade.ini" into "version_no_tips" there (an
// empty text when "version" is missing).
void RecordNoTipsVersion();

}  // namespace UpgradeStore
