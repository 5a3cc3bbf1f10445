#include <iostream>
#include <string>
#include <vector>

#include "BackupTool.h"
#include "Log/Log.h"
#include "PasswordInput.h"
#include "StopSignals.h"
#include "plat/Folders.h"
#include "plat/Text.h"

int main(int argc, char** argv) {
  // Read before the stop signals are held back, so that Ctrl-C at the prompt ends the tool.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!ReadPasswordArguments("mgr-backup", args, kAccountPasswordArgument)) return 2;
  StopSignals signals;  // before any thread
  CLog::GetInstance()->Init(plat::FromUtf8(plat::JoinPath(plat::LogDir(), "mgr-backup.log")), CLog::kInfo);
  BackupTool tool(std::cout, std::cerr, signals);
  return tool.Run(args);
}
