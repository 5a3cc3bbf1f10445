#include <iostream>
#include <string>
#include <vector>

#include "Log/Log.h"
#include "StopSignals.h"
#include "TransferTool.h"
#include "plat/Folders.h"
#include "plat/Text.h"

int main(int argc, char** argv) {
  StopSignals signals;  // before any thread
  CLog::GetInstance()->Init(plat::FromUtf8(plat::JoinPath(plat::LogDir(), "mgr-transfer.log")), CLog::kInfo);
  const std::vector<std::string> args(argv + 1, argv + argc);
  TransferTool tool(std::cout, std::cerr, signals);
  return tool.Run(args);
}
