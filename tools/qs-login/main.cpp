/*
 * Fills in passwords given as "-", runs one command and prints its text.
 */
#include <iostream>
#include <string>
#include <vector>

#include "LoginTool.h"
#include "PasswordInput.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!ReadPasswordArguments("qs-login", args, LoginPasswordArguments(args))) return 2;
  int status = 0;
  {
    // The block ends the tool, with its bounded wait for workers, after the output is flushed.
    LoginTool tool;
    status = tool.Run(args);
    std::cout << tool.Out() << std::flush;
    std::cerr << tool.Err() << std::flush;
  }
  return status;
}
