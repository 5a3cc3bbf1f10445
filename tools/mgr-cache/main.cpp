#include <iostream>
#include <string>
#include <vector>

#include "CacheTool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  int status = 0;
  {
    CacheTool tool;
    status = tool.Run(args);
    std::cout << tool.Out() << std::flush;
    std::cerr << tool.Err() << std::flush;
  }
  return status;
}
