/*
 * Keeps upgrade state in the registry and in a private folder that is checked again on each
 * request for a path. File paths are built on PackageFolder, so when the folder is refused they
 * come back empty, and callers must test for that before using them.
 */
#include "upgrade/UpgradeStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Log/Log.h"
#include "Untils/IniFile.h"
#include "plat/Folders.h"
#include "plat/Registry.h"
#include "plat/Text.h"

namespace {

constexpr std::size_t kMaxValueBytes = 2046;
constexpr char kFolderName[] = "OrvanemgrUpgrade";
constexpr char kPackageName[] = "OrvanemgrSetup";
constexpr char kIniName[] = "Upgrade.ini";

// A folder of ours that no one else may enter; false when it is something else.
bool MakePrivateFolder(const std::string& folder) {
  if (plat::MakeDirs(folder, 0700) != 0) return false;
  struct stat info {};
  // lstat does not follow a link, so a link to a folder fails the S_ISDIR test; a folder of
  // another owner fails by its uid.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return false;
  // An existing folder with wider rights, such as 0755, is narrowed to 0700, and refused if that
  // fails.
  return (info.st_mode & 0777) == 0700 || chmod(folder.c_str(), 0700) == 0;
}

std::wstring InFolder(const char* name) {
  const std::wstring folder = UpgradeStore::PackageFolder();
  return folder.empty() ? folder : folder + L"/" + plat::FromUtf8(name);
}

}  // namespace

namespace UpgradeStore {

bool ReadValue(const std::wstring& name, std::wstring& value) {
  std::wstring read;
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER, kKey, name, &read) != 0) return false;
  // 1022 UTF-16 units need (1022 + 1) * 2 = 2046 bytes and pass; 1023 units need 2048 and are
  // refused.
  if ((plat::Utf16Length(read) + 1) * 2 > kMaxValueBytes) return false;
  value = read;
  return true;
}

bool WriteValue(const std::wstring& name, const std::wstring& value) {
  return plat::Registry::SetString(plat::HKEY_CURRENT_USER, kKey, name, value) == 0;
}

std::wstring PackageFolder() {
  const std::string folder = plat::JoinPath(plat::DataDir(), kFolderName);
  if (MakePrivateFolder(folder)) return plat::FromUtf8(folder);
  MGR_LOG(CLog::kError, L"UpgradeStore::PackageFolder", L"获取目录失败，错误码[%d]", errno);
  return {};
}

std::wstring PackagePath() { return InFolder(kPackageName); }

std::wstring UpgradeIniPath() { return InFolder(kIniName); }

void RecordNoTipsVersion() {
  const std::wstring path = UpgradeIniPath();
  if (path.empty()) return;
  CIniFile ini;
  ini.SetPath(path);
  ini.WriteString(L"UPGRADE", L"version_no_tips", ini.ReadString(L"UPGRADE", L"version"));
}

}  // namespace UpgradeStore
