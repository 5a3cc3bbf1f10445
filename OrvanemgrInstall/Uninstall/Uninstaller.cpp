#include "Uninstall/Uninstaller.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "Contract/SetupContract.h"
#include "Engine/FolderOps.h"
#include "Frame/RunningClient.h"
#include "Launch/StartProcess.h"
#include "plat/Folders.h"
#include "plat/NamedEvent.h"
#include "plat/Process.h"
#include "plat/Registry.h"
#include "plat/Text.h"

namespace {

constexpr int kRemoved = 0;
constexpr int kNoInstallation = 2;
constexpr int kOtherSetup = 3;
constexpr int kNotRemoved = 4;
constexpr wchar_t kClientKey[] = L"Software\\Veltrane\\Orvanemgr";
constexpr wchar_t kProductKey[] = L"SOFTWARE\\Veltrane\\Orvanemgr";
constexpr plat::DWORD kWebPlugWaitMs = 30000;

bool IsInstallation(const std::string& dir) {
  const char* home = std::getenv("HOME");
  if (dir.size() < 2 || dir[0] != '/' || (home != nullptr && dir == home)) return false;
  return ::access(plat::JoinPath(dir, "uninstall.list").c_str(), F_OK) == 0 &&
         ::access(plat::JoinPath(dir, setupcontract::kClientProgram).c_str(), F_OK) == 0;
}

// Only the installer's own files, by name, whatever else the list holds.
void RemoveListedFiles(const std::string& dir) {
  static const std::set<std::string> kOwnNames = {"orvanemgr.desktop", "orvanemgr.png", kUninstallDesktopFile};
  std::ifstream list(plat::JoinPath(dir, "uninstall.list"));
  for (std::string path; std::getline(list, path);) {
    if (path.empty() || path[0] != '/' || path.find("/../") != std::string::npos) continue;
    if (kOwnNames.count(path.substr(path.rfind('/') + 1)) != 0) ::unlink(path.c_str());
  }
}

void UnregisterWebPlug(const std::string& dir) {
  const std::string program = plat::JoinPath(dir, "orvanemgr-webplug");
  if (::access(program.c_str(), X_OK) != 0) return;
  if (const std::optional<InvokingUser> user = FindInvokingUser()) {
    StartAsUser(*user, {program, "uninstall"});
    return;
  }
  pid_t pid = 0;
  if (plat::Spawn({{program, "uninstall"}, {}, {}}, &pid) == plat::ERROR_SUCCESS) plat::WaitProcess(pid, kWebPlugWaitMs, nullptr);
}

void ForgetInRegistry(const std::string& dir) {
  std::wstring value;
  const std::wstring folder = plat::FromUtf8(dir);
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER, kClientKey, L"AppPath", &value) == plat::ERROR_SUCCESS &&
      value.starts_with(folder + L"/")) {
    plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, kClientKey, L"AppPath");
    plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, kClientKey, L"Version");
  }
  if (plat::Registry::GetString(plat::HKEY_CURRENT_USER, kProductKey, L"SetupPath", &value) == plat::ERROR_SUCCESS &&
      (value == folder || value == folder + L"/")) {
    plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, kProductKey, L"SetupPath");
  }
}

}  // namespace

int RemoveInstallation(const std::string& installDir) {
  std::string dir = installDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!IsInstallation(dir)) return kNoInstallation;
  plat::NamedEvent running;
  if (running.Create(kSetupRunningEvent, true, true) != plat::ERROR_SUCCESS) return kOtherSetup;
  CloseRunningClient({});
  ForgetInRegistry(dir);
  UnregisterWebPlug(dir);
  RemoveListedFiles(dir);
  return CleanFolder(dir) ? kRemoved : kNotRemoved;
}

std::string UninstallDesktopEntry(const std::string& installDir) {
  std::string exec = "\"";
  for (char c : plat::JoinPath(installDir, kUninstallProgram)) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') exec += '\\';
    exec += c;
  }
  return "[Desktop Entry]\nType=Application\nName=卸载Tessaly管家\nExec=" + exec +
         "\"\nIcon=orvanemgr\nTerminal=false\nCategories=Network;FileTransfer;\n";
}
