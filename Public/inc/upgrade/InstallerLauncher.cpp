/*
 * Makes a package file executable for its owner and spawns it with the given arguments; a failure
 * of either step is logged with its error code and answers false.
 */
#include "upgrade/InstallerLauncher.h"

#include <sys/stat.h>

#include "Log/Log.h"
#include "plat/Process.h"
#include "plat/Text.h"

bool CSpawnInstallerLauncher::Launch(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  plat::SpawnRequest request;
  request.argv.push_back(plat::ToUtf8(program));
  for (const std::wstring& argument : arguments) request.argv.push_back(plat::ToUtf8(argument));
  // The mode is set before the spawn, because a freshly downloaded file need not have the execute
  // bit.
  if (chmod(request.argv[0].c_str(), 0700) != 0) {
    MGR_LOG(CLog::kError, L"CUpgradeDlgDUI::ShellSetupFile", L"打开安装时，创建进程失败，错误码[%d]", errno);
    return false;
  }
  pid_t pid = 0;
  const plat::DWORD error = plat::Spawn(request, &pid);
  if (error == 0) return true;
  MGR_LOG(CLog::kError, L"CUpgradeDlgDUI::ShellSetupFile", L"打开安装时，创建进程失败，错误码[%d]",
          static_cast<int>(error));
  return false;
}
