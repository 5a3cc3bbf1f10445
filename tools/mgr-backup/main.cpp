#include <iostream>
#include <string>
#include <vector>

#include "BackupTool.h"
#include "Log/Log.h"
#include "StopSignals.h"
#include "plat/Folders.h"
#include "plat/Text.h"

int main(int argc, char** argv) {
  StopSignals signals;  // before any thread
  CLog::GetInstance()->Init(plat::FromUtf8(plat::JoinPath(plat::LogDir(), "mgr-backup.log")), CLog::kInfo);
  const std::vector<std::string> args(argv + 1, argv + argc);
  BackupTool tool(std::cout, std::cerr, signals);
  return tool.Run(args);
}
