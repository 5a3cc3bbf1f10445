/*
 * Registers an installed client with the desktop and leaves a list of what was created outside its
 * folder. RegisterInstallation records the client in the registry store, notes which outside
 * folders are absent, writes the desktop entries and the icon, runs the web hand-over program, and
 * then looks at the noted folders again. This order matters: a folder counts as made by the
 * installation when it was absent before and exists afterwards. Failures of the registry records
 * and desktop entries make the result false; those of the icon, Config.ini, the web hand-over and
 * the list are only logged.
 */
#include "Integration/DesktopIntegration.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "Contract/SetupContract.h"
#include "Launch/StartProcess.h"
#include "Uninstall/Uninstaller.h"
#include "plat/DesktopEntry.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Process.h"
#include "plat/Registry.h"
#include "plat/Text.h"

namespace {

constexpr wchar_t kClientKey[] = L"Software\\Veltrane\\Orvanemgr";
constexpr wchar_t kProductKey[] = L"SOFTWARE\\Veltrane\\Orvanemgr";
constexpr char kWebPlugProgram[] = "orvanemgr-webplug";
constexpr char kIconSource[] = "UISkin/images/AboutLogo.png";
constexpr plat::DWORD kWebPlugWaitMs = 30000;

void Log(const std::string& logFile, const std::string& line) {
  if (logFile.empty()) return;
  std::ofstream(logFile, std::ios::app) << "installer: " << line << "\n";
}

// An error in creating the folder is not looked at; the result of the write alone decides.
bool WriteText(const std::string& path, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  return plat::AtomicWriteFile(path, text) == plat::ERROR_SUCCESS;
}

bool RecordClient(const std::string& installDir, const std::wstring& version) {
  const std::wstring program = plat::FromUtf8(plat::JoinPath(installDir, setupcontract::kClientProgram));
  bool ok = plat::Registry::SetString(plat::HKEY_CURRENT_USER, kClientKey, L"AppPath", program) == plat::ERROR_SUCCESS;
  // The call stands before "&& ok" so that the version is written even when recording the path
  // failed; SetupPath below is handled the same way.
  ok = plat::Registry::SetString(plat::HKEY_CURRENT_USER, kClientKey, L"Version", version) == plat::ERROR_SUCCESS && ok;
  return plat::Registry::SetString(plat::HKEY_CURRENT_USER, kProductKey, L"SetupPath", plat::FromUtf8(installDir)) ==
             plat::ERROR_SUCCESS &&
         ok;
}

// A relative value counts as unset, as the XDG base directory rules ask.
std::string XdgOr(const char* name, const std::string& fallback) {
  const std::string value = plat::Env(name);
  return !value.empty() && value[0] == '/' ? value : fallback;
}

// The folders where the installed orvanemgr-webplug's "install" writes, in the account of
// the user the client runs as: its desktop entry and the native-messaging manifests of
// Chromium, Google Chrome and Firefox.
std::vector<std::string> WebPlugFolders() {
  // For an invoking user the XDG variables of this process are passed over: UserEnvironment drops
  // them from what the web program gets, so both sides use the defaults below that user's home.
  const std::optional<InvokingUser> user = FindInvokingUser();
  const std::string home = user ? user->home : plat::Env("HOME");
  const std::string config = user ? home + "/.config" : XdgOr("XDG_CONFIG_HOME", home + "/.config");
  const std::string data = user ? home + "/.local/share" : XdgOr("XDG_DATA_HOME", home + "/.local/share");
  return {data + "/applications", config + "/chromium/NativeMessagingHosts", config + "/google-chrome/NativeMessagingHosts",
          home + "/.mozilla/native-messaging-hosts"};
}

// The folder and those above it that do not exist yet, deepest first.
std::vector<std::string> MissingFolders(const std::string& folder) {
  // When only /home/me exists, /home/me/.local/share/applications gives that path, then
  // /home/me/.local/share, then /home/me/.local. The relative-path test ends the climb at "/".
  std::vector<std::string> missing;
  std::error_code error;
  for (std::filesystem::path path(folder); path.has_relative_path() && !std::filesystem::exists(path, error);
       path = path.parent_path()) {
    missing.push_back(path.string());
  }
  return missing;
}

// The list's entries for the folders of missing that exist now: the installation made them.
std::string MadeFolders(const std::vector<std::string>& missing) {
  // The order of missing is kept, and the closing slash tells a folder from a file in the list.
  std::string entries;
  std::error_code error;
  for (const std::string& folder : missing)
    if (std::filesystem::is_directory(folder, error)) entries += folder + "/\n";
  return entries;
}

// The web hand-over's own registration, as the user the client will run as.
void RegisterWebPlug(const std::string& installDir, const std::string& logFile) {
  const std::string program = plat::JoinPath(installDir, kWebPlugProgram);
  if (::access(program.c_str(), X_OK) != 0) {
    Log(logFile, "no " + program + ": the web hand-over is not registered");
    return;
  }
  // As root with a known invoking user, the program runs with that user's ids, so what it writes
  // belongs to that account. Otherwise it runs as ourselves.
  if (const std::optional<InvokingUser> user = FindInvokingUser()) {
    if (!RunAsUser(*user, {program, "install"}, kWebPlugWaitMs)) Log(logFile, program + " install did not succeed");
    return;
  }
  pid_t pid = 0;
  int status = -1;
  // Success needs all three: the program started, ended within 30 seconds and returned 0.
  if (plat::Spawn({{program, "install"}, {}, {}}, &pid) != plat::ERROR_SUCCESS ||
      plat::WaitProcess(pid, kWebPlugWaitMs, &status) != plat::WAIT_OBJECT_0 || status != 0) {
    Log(logFile, program + " install did not succeed");
  }
}

}  // namespace

IntegrationPaths DefaultIntegrationPaths() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME counts as unset, so root still gets the system-wide folders with one.
  const bool dataSet = data != nullptr && data[0] == '/';
  if (::geteuid() == 0 && !dataSet) return {"/usr/local/share/applications", "/usr/local/share/icons/hicolor"};
  const char* home = std::getenv("HOME");
  const std::string base = dataSet ? std::string(data) : std::string(home != nullptr ? home : "") + "/.local/share";
  return {base + "/applications", base + "/icons/hicolor"};
}

std::string ClientDesktopEntry(const std::string& installDir) {
  return "[Desktop Entry]\nType=Application\nName=Tessaly管家\nComment=个人云存储客户端\nExec=" +
         plat::DesktopExecProgram(plat::JoinPath(installDir, setupcontract::kClientProgram)) +
         "\nPath=" + plat::DesktopStringValue(installDir) +
         "\nIcon=orvanemgr\nTerminal=false\nCategories=Network;FileTransfer;\n";
}

bool RegisterInstallation(const std::string& folder, const std::wstring& version, const std::string& logFile,
                          const IntegrationPaths& paths) {
  // "/opt/app//" becomes "/opt/app", and "/" alone is kept. The trimmed form goes into the
  // registry store and the desktop entries.
  std::string installDir = folder;
  while (installDir.size() > 1 && installDir.back() == '/') installDir.pop_back();
  bool ok = RecordClient(installDir, version);
  if (!ok) Log(logFile, "cannot record the client's path in the registry store");
  const std::wstring config = plat::FromUtf8(plat::JoinPath(installDir, "Config.ini"));
  if (!plat::IniSetString(config, L"USER_CONFIG", L"Already Scaned", L"0")) Log(logFile, "cannot write Config.ini");

  std::string written;
  std::vector<std::string> missing = MissingFolders(paths.applications);
  for (const std::string& made : MissingFolders(plat::JoinPath(paths.icons, "48x48/apps"))) missing.push_back(made);
  // Web folders that share a missing parent each add it, so .config can be in the list more than
  // once.
  for (const std::string& webFolder : WebPlugFolders())
    for (const std::string& made : MissingFolders(webFolder)) missing.push_back(made);
  const std::pair<std::string, std::string> entries[] = {
      {plat::JoinPath(paths.applications, kDesktopFileName), ClientDesktopEntry(installDir)},
      {plat::JoinPath(paths.applications, kUninstallDesktopFile), UninstallDesktopEntry(installDir)},
  };
  for (const auto& [entry, text] : entries) {
    if (WriteText(entry, text)) {
      // A file joins the list only once it has been written, so the list does not name one that
      // failed here.
      written += entry + "\n";
    } else {
      Log(logFile, "cannot write " + entry);
      ok = false;
    }
  }
  const std::string icon = plat::JoinPath(paths.icons, std::string("48x48/apps/") + kIconFileName);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(icon).parent_path(), error);
  // copy_file sets error anew, so the copy decides whether the icon is listed, not the folder
  // creation before it.
  std::filesystem::copy_file(plat::JoinPath(installDir, kIconSource), icon,
                             std::filesystem::copy_options::overwrite_existing, error);
  if (!error) written += icon + "\n";
  else Log(logFile, "no icon written: " + error.message());
  RegisterWebPlug(installDir, logFile);
  written += MadeFolders(missing);
  // The list is written last because the web program may have made some of the folders it names.
  if (!WriteText(plat::JoinPath(installDir, setupcontract::kUninstallList), written)) Log(logFile, "cannot write uninstall.list");
  return ok;
}
