/*
 * Switches start at log-in on and off by writing or removing a desktop entry in the user's
 * autostart folder. The file itself is the setting: GetAutoRun looks for it, and SetAutoRun acts
 * only when the wanted state differs. An empty AutostartDir means no folder is known, and then
 * nothing is changed.
 */
#include "Settings/AutoRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <system_error>

#include "Log/Log.h"
#include "plat/DesktopEntry.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"

namespace {

bool HasControl(const std::string& text) {
  // Unsigned, since a signed char would make UTF-8 bytes from 0x80 up negative and count them as
  // controls.
  for (const unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

std::string RunningProgram() {
  std::error_code error;
  // With the error argument an unreadable link gives an empty path, not an exception.
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

std::string EntryText(const std::string& exec, const std::string& description) {
  return "[Desktop Entry]\nType=Application\nName=" + description + "\nComment=" + description + "\nExec=" + exec +
         "\nTerminal=false\n";
}

}  // namespace

namespace autorun {

std::string AutostartDir() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative value is ignored in favour of HOME: /home/u gives /home/u/.config/autostart.
  if (config != nullptr && config[0] == '/') return plat::JoinPath(config, "autostart");
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  return plat::JoinPath(plat::JoinPath(home, ".config"), "autostart");
}

bool CreateShortcut(const std::string& target, const std::string& link, const std::string& description) {
  const std::string exec = plat::DesktopExecProgram(target);
  // A line break in the description would start a new key in the entry.
  if (exec.empty() || HasControl(description)) return false;
  const std::string folder = std::filesystem::path(link).parent_path().string();
  if (!folder.empty() && plat::MakeDirs(folder, 0700) != 0) return false;
  return plat::AtomicWriteFile(link, EntryText(exec, description)) == plat::ERROR_SUCCESS;
}

bool GetAutoRun() {
  const std::string dir = AutostartDir();
  struct stat info {};
  // stat follows links, so a link to a regular file counts as on and a dangling one as off.
  return !dir.empty() && ::stat(plat::JoinPath(dir, kLinkName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void SetAutoRun(bool on) {
  const std::string dir = AutostartDir();
  if (dir.empty() || on == GetAutoRun()) return;
  const std::string link = plat::JoinPath(dir, kLinkName);
  if (!on) {
    std::remove(link.c_str());
    return;
  }
  if (!CreateShortcut(RunningProgram(), link, kDescription)) {
    MGR_LOG(CLog::kError, L"SetAutoRun", L"autostart entry not written");
  }
}

}  // namespace autorun
