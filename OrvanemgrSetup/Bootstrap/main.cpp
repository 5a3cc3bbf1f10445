// OrvanemgrSetup: the setup program a user or the client's upgrade starts. It carries the
// installer OrvanemgrInstall with its libraries, skin and setup package, runs it with its
// own arguments (see Contract/SetupContract.h and the installer's options) and ends with
// its exit code; 1001 (disk full), 1002 (unpacking failed) or 1003 (the installer did not
// start) are its own, 0 when another OrvanemgrSetup of the user runs.
//
// It is one file: it links no library of the project (the platform units it uses are
// compiled into it), since nothing is unpacked yet when it starts.
#include <string>
#include <vector>

#include "Bootstrap/ErrorBox.h"
#include "Bootstrap/SetupShell.h"
#include "Resource/ExtractFile.h"
#include "plat/Folders.h"

int main(int argc, char** argv) {
  setupshell::ShellEnv env;
  env.args.assign(argv + 1, argv + argc);
  env.workParent = plat::DataDir();
  env.showError = [](const std::wstring& text) { ShowSetupErrorBox(L"OrvanemgrSetup", text); };
  env.extract = &setupres::ExtractToNewFile;
  env.spawn = &plat::Spawn;
  return setupshell::RunSetupShell(env);
}
