/*
 * Runs one mgr-cache command and prints the text it collected.
 */
#include <iostream>
#include <string>
#include <vector>

#include "CacheTool.h"
#include "PasswordInput.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!ReadPasswordArguments("mgr-cache", args, kAccountPasswordArgument)) return 2;
  int status = 0;
  {
    // The inner block destroys the tool, and so stops the cache, before main returns; the output
    // has to be read while it lives.
    CacheTool tool;
    status = tool.Run(args);
    std::cout << tool.Out() << std::flush;
    std::cerr << tool.Err() << std::flush;
  }
  return status;
}
