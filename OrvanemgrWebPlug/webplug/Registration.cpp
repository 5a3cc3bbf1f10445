/*
 * Registers the program with the desktop and the browsers for one user, and undoes that again.
 * Install stores the client's path, writes the desktop entry and one host manifest per browser,
 * then asks xdg-mime to make the entry the default handler. Uninstall visits the same files,
 * because both take their paths from DesktopEntryPath and ManifestPaths. A failed step does not
 * stop the later ones; it only turns the result into 1.
 */
#include "webplug/Registration.h"

#include <json/json.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "CmdManage/CCmdManage.h"
#include "CmdManage/CRegKeyOp.h"
#include "plat/DesktopEntry.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/MimeApps.h"
#include "plat/Process.h"
#include "plat/RemoveAt.h"
#include "plat/Text.h"

namespace registration {

namespace {

constexpr char kDescription[] = "Tessaly管家网页助手";
constexpr char kSchemeType[] = "x-scheme-handler/orvanemgr";
constexpr plat::DWORD kXdgMimeWaitMs = 20000;

// An unset or relative XDG value is ignored and the folder under HOME is used instead:
// XDG_CONFIG_HOME=conf still gives $HOME/.config.
std::string HomeFolder(const char* xdg, const char* fallback) {
  const std::string value = plat::Env(xdg);
  if (!value.empty() && value[0] == '/') return value;
  return plat::Env("HOME") + "/" + fallback;
}

std::string Json(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;
  return Json::writeString(builder, value) + "\n";
}

Json::Value HostManifest(const std::string& hostPath) {
  Json::Value manifest;
  manifest["name"] = kHostName;
  manifest["description"] = kDescription;
  manifest["path"] = hostPath;
  manifest["type"] = "stdio";
  return manifest;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::error_code error;
  // Passing error keeps create_directories from throwing; the write below alone decides the
  // result.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (plat::AtomicWriteFile(path, text) == plat::ERROR_SUCCESS) return true;
  std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return false;
}

bool MakeDefaultHandler() {
  pid_t pid = 0;
  if (plat::Spawn({{"xdg-mime", "default", kDesktopFile, kSchemeType}, {}, {}}, &pid) != plat::ERROR_SUCCESS) {
    std::fputs("xdg-mime is not installed: the desktop entry is not the default handler yet\n", stderr);
    return false;
  }
  int status = -1;
  // A timeout, a failed wait and a nonzero exit all count as failure.
  return plat::WaitProcess(pid, kXdgMimeWaitMs, &status) == plat::WAIT_OBJECT_0 && status == 0;
}

// True when nothing is left at path; else says what stayed and why.
bool Removed(const std::string& path) {
  const plat::Removal removal = plat::RemovePath(path, 0);
  if (!removal.Done()) std::fprintf(stderr, "not removed: %s (%s)\n", path.c_str(), removal.Reason().c_str());
  return removal.Done();
}

// True when the desktop entry is no handler in mimeapps.list any more; else says why.
bool HandlerRemoved() {
  const int error = plat::RemoveMimeHandler(kSchemeType, kDesktopFile);
  if (error != 0) {
    std::fprintf(stderr, "not removed: %s=%s in %s (%s)\n", kSchemeType, kDesktopFile, plat::MimeAppsListPath().c_str(),
                 std::strerror(error));
  }
  return error == 0;
}

}  // namespace

std::vector<std::string> ManifestPaths() {
  const std::string config = HomeFolder("XDG_CONFIG_HOME", ".config");
  const std::string file = std::string(kHostName) + ".json";
  // The Firefox path must stay last, since Install picks the manifest format by position. It hangs
  // directly off HOME and ignores XDG_CONFIG_HOME.
  return {config + "/chromium/NativeMessagingHosts/" + file, config + "/google-chrome/NativeMessagingHosts/" + file,
          plat::Env("HOME") + "/.mozilla/native-messaging-hosts/" + file};
}

std::string DesktopEntryPath() { return HomeFolder("XDG_DATA_HOME", ".local/share") + "/applications/" + kDesktopFile; }

std::string DesktopEntry(const std::string& hostPath) {
  // %u passes the opened address as one argument. The MimeType text repeats kSchemeType, so the
  // two must change together.
  return std::string("[Desktop Entry]\nType=Application\nName=") + kDescription +
         "\nExec=" + plat::DesktopExecProgram(hostPath) +
         " %u\nMimeType=x-scheme-handler/orvanemgr;\nNoDisplay=true\nTerminal=false\n";
}

std::string ChromeManifest(const std::string& hostPath) {
  Json::Value manifest = HostManifest(hostPath);
  // append turns the missing member into a one-element array. Chromium browsers read
  // allowed_origins and Firefox allowed_extensions, hence two builders.
  manifest["allowed_origins"].append(kChromeExtension);
  return Json(manifest);
}

std::string FirefoxManifest(const std::string& hostPath) {
  Json::Value manifest = HostManifest(hostPath);
  manifest["allowed_extensions"].append(kFirefoxExtension);
  return Json(manifest);
}

int Install(const std::string& hostPath, const std::string& clientPath) {
  bool ok = CRegKeyOp::WriteString(plat::HKEY_CURRENT_USER, CCmdManage::kAppKey, L"AppPath", plat::FromUtf8(clientPath));
  // The call stands left of && so that it runs even when ok is already false; swapping the
  // operands would skip it.
  ok = WriteFile(DesktopEntryPath(), DesktopEntry(hostPath)) && ok;
  const std::vector<std::string> manifests = ManifestPaths();
  // With three paths, i = 0 and 1 get the Chrome text, and i = 2 (3 < 3 is false) gets the Firefox
  // one.
  for (std::size_t i = 0; i < manifests.size(); ++i)
    ok = WriteFile(manifests[i], i + 1 < manifests.size() ? ChromeManifest(hostPath) : FirefoxManifest(hostPath)) && ok;
  // Runs after the desktop entry is written, because xdg-mime refers to that file by name.
  ok = MakeDefaultHandler() && ok;
  return ok ? 0 : 1;
}

int Uninstall() {
  bool ok = Removed(DesktopEntryPath());
  for (const std::string& path : ManifestPaths()) ok = Removed(path) && ok;
  ok = HandlerRemoved() && ok;
  plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, CCmdManage::kAppKey, L"AppPath");
  return ok ? 0 : 1;
}

}  // namespace registration
