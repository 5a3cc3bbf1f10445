#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "Resource/ResourceReader.h"
#include "plat/Process.h"

// The bootstrapper OrvanemgrSetup: it runs once per user at a time, unpacks the installer
// and what the installer needs beside it from its own file into a private folder made for
// this run (mkdtemp, mode 0700; every file created with O_EXCL and O_NOFOLLOW and its digest
// checked), runs the installer there with its own arguments unchanged, waits for it and ends
// with its exit code, then removes the folder. The folders of earlier runs that never ended
// in order are removed at the start.
namespace setupshell {

// Exit codes of the bootstrapper itself.
inline constexpr int kOtherShellRunning = 0;
inline constexpr int kDiskFull = 1001;
inline constexpr int kUnpackFailed = 1002;
inline constexpr int kInstallerNotStarted = 1003;

// The single-instance event, held for the whole run.
inline constexpr char kShellEvent[] = "$$$ORVANE_MGR_SETUP_SHELL";

inline constexpr wchar_t kDiskFullText[] = L"磁盘空间不足";
inline constexpr wchar_t kUnpackFailedText[] = L"资源释放失败，请重新下载安装包";
inline constexpr wchar_t kNotStartedText[] = L"执行安装程序失败，请重新下载安装包";

struct ShellEnv {
  // The arguments after the program name.
  std::vector<std::string> args;
  // The file that carries the resources: the running program's own.
  std::string selfFile = "/proc/self/exe";
  // The folder in which the private work folder is made.
  std::string workParent;
  // Shows an error box (the caller has checked that boxes are wanted).
  std::function<void(const std::wstring& text)> showError;
  // Unpacks one item into a new file (setupres::ExtractToNewFile).
  std::function<int(const setupres::ResourceReader&, const setupres::ResourceEntry&, const std::string&)> extract;
  // Starts a program (plat::Spawn); the shell waits for it with plat::WaitProcess.
  std::function<plat::DWORD(const plat::SpawnRequest&, pid_t*)> spawn;
};

// True when the arguments, upper-cased and joined by blanks, hold "/UPGRADESHELL" or
// "/SLIENT" anywhere: then no error box is shown.
bool BoxesSuppressed(const std::vector<std::string>& args);

// The whole run; the exit code.
int RunSetupShell(const ShellEnv& env);

}  // namespace setupshell
