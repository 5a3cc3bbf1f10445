#include <iostream>
#include <string>
#include <vector>

#include "Log/Log.h"
#include "PasswordInput.h"
#include "StopSignals.h"
#include "TransferTool.h"
#include "plat/Folders.h"
#include "plat/Text.h"

int main(int argc, char** argv) {
  // Read before the stop signals are held back, so that Ctrl-C at the prompt ends the tool.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!ReadPasswordArguments("mgr-transfer", args, kAccountPasswordArgument)) return 2;
  StopSignals signals;  // before any thread
  CLog::GetInstance()->Init(plat::FromUtf8(plat::JoinPath(plat::LogDir(), "mgr-transfer.log")), CLog::kInfo);
  TransferTool tool(std::cout, std::cerr, signals);
  return tool.Run(args);
}
