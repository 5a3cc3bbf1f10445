#include "Uninstall/Uninstaller.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <set>

#include "Contract/SetupContract.h"
#include "Frame/RunningClient.h"
#include "Launch/StartProcess.h"
#include "Uninstall/InstalledTree.h"
#include "Uninstall/UserLeftovers.h"
#include "plat/DesktopEntry.h"
#include "plat/Folders.h"
#include "plat/IniRemove.h"
#include "plat/NamedEvent.h"
#include "plat/Registry.h"
#include "plat/RemoveAt.h"
#include "plat/Text.h"

namespace {

constexpr int kNoInstallation = 2;
constexpr int kOtherSetup = 3;
constexpr int kNoRuntimeFolder = 6;
constexpr wchar_t kClientKey[] = L"Software\\Veltrane\\Orvanemgr";
constexpr wchar_t kProductKey[] = L"SOFTWARE\\Veltrane\\Orvanemgr";
constexpr unsigned kUserPartWaitMs = 60000;

bool IsInstallation(const std::string& dir) {
  const char* home = std::getenv("HOME");
  if (dir.size() < 2 || dir[0] != '/' || (home != nullptr && dir == home)) return false;
  return ::access(plat::JoinPath(dir, setupcontract::kUninstallList).c_str(), F_OK) == 0 &&
         ::access(plat::JoinPath(dir, setupcontract::kClientProgram).c_str(), F_OK) == 0;
}

// The folder with every link resolved, as the uninstaller's own folder is; as it is when it
// cannot be resolved.
std::string Resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : path;
}

bool SameFolder(const std::wstring& recorded, const std::string& dir) {
  std::string path = plat::ToUtf8(recorded);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path == dir || Resolved(path) == Resolved(dir);
}

// Only the installer's own files, by name, whatever else the list holds; no link below the
// home, nor one another user could change, is followed (as root, some may lie in a folder a
// user controls).
void RemoveOutsideFiles(const std::vector<std::string>& files, NotRemovedList* left) {
  static const std::set<std::string> kOwnNames = {"orvanemgr.desktop", "orvanemgr.png", kUninstallDesktopFile};
  for (const std::string& path : files) {
    if (kOwnNames.count(path.substr(path.rfind('/') + 1)) == 0) continue;
    const plat::Removal removal = plat::RemovePath(path, 0);
    if (!removal.Done()) left->push_back({path, removal.Reason()});
  }
}

// The values that name this installation; a value recorded through a linked path names it
// too.
void ForgetInRegistry(const std::string& dir) {
  std::wstring value;
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER, kClientKey, L"AppPath", &value) == plat::ERROR_SUCCESS &&
      value.rfind(L'/') != std::wstring::npos && SameFolder(value.substr(0, value.rfind(L'/')), dir)) {
    plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, kClientKey, L"AppPath");
    plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, kClientKey, L"Version");
  }
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER, kProductKey, L"SetupPath", &value) == plat::ERROR_SUCCESS &&
      SameFolder(value, dir)) {
    plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, kProductKey, L"SetupPath");
  }
}

// Root removes for the user who invoked it what lies in that user's account, as that user
// (who prints what could not be removed).
std::string UserPart(const std::string& dir, NotRemovedList* left) {
  if (const std::optional<InvokingUser> user = FindInvokingUser()) {
    if (!RunAsUser(*user, {plat::JoinPath(dir, kUninstallProgram), kUserPartSwitch}, kUserPartWaitMs))
      left->push_back({"what the installation left in the account of " + user->name, "its removal did not succeed"});
    return user->home;
  }
  RemoveUserLeftovers(dir, left);
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

}  // namespace

int RemoveInstallation(const std::string& installDir, NotRemovedList* left) {
  std::string dir = installDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!IsInstallation(dir)) return kNoInstallation;
  plat::NamedEvent running;
  const plat::DWORD made = running.Create(kSetupRunningEvent, true, true);
  if (made == plat::ERROR_ALREADY_EXISTS) return kOtherSetup;
  if (made != plat::ERROR_SUCCESS) return kNoRuntimeFolder;
  CloseRunningClient({});
  ForgetInRegistry(dir);
  const std::size_t leftBefore = left->size();
  const OutsideList outside = ReadOutsideList(dir);
  RemoveOutsideFiles(outside.files, left);
  const std::string userHome = UserPart(dir, left);
  RemoveEmptyFolders(outside.folders, userHome, false, left);
  RemoveEmptyClientKeys();
  plat::IniDeleteFile(plat::FromUtf8(setupcontract::StateFilePath()));
  const int tree = RemoveInstalledTree(dir, left);
  return tree == kTreeRemoved && left->size() > leftBefore ? kTreeIncomplete : tree;
}

std::string UninstallDesktopEntry(const std::string& installDir) {
  return "[Desktop Entry]\nType=Application\nName=卸载Tessaly管家\nExec=" +
         plat::DesktopExecProgram(plat::JoinPath(installDir, kUninstallProgram)) +
         "\nIcon=orvanemgr\nTerminal=false\nCategories=Network;FileTransfer;\n";
}
