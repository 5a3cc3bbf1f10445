#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "CloudDisk.h"
#include "LoginTool.h"

// ACCOUNT PASSWORD COMMAND ARGS... (program name left out): the row of table (name, minArgs,
// maxArgs) named by COMMAND when the number of ARGS fits it; null otherwise.
template <class Row, std::size_t N>
const Row* MatchCommand(const std::vector<std::string>& args, const Row (&table)[N]) {
  if (args.size() < 3) return nullptr;
  const std::size_t count = args.size() - 3;
  for (const Row& row : table) {
    if (args[2] == row.name) return count >= row.minArgs && count <= row.maxArgs ? &row : nullptr;
  }
  return nullptr;
}

// The ARGS of such a command line.
inline std::vector<std::string> CommandArgs(const std::vector<std::string>& args) {
  return args.size() < 3 ? std::vector<std::string>() : std::vector<std::string>(args.begin() + 3, args.end());
}

// The frame of a command-line tool that signs in as qs-login does and runs one command of
// its table against the cloud. Output is collected as text: what the command prints on Out,
// failures on Err. Tool lists its commands as rows of Command; a new command is one row and
// one handler.
template <class Tool>
class CloudTool {
 public:
  CloudTool(const CloudTool&) = delete;
  CloudTool& operator=(const CloudTool&) = delete;

  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

 protected:
  using Args = std::vector<std::string>;
  struct Command {
    const char* name;
    std::size_t minArgs;
    std::size_t maxArgs;
    int (Tool::*run)(const Args& args);
  };

  // program prefixes the failure lines; usage is printed for a bad command line.
  CloudTool(const char* program, const char* usage) : program_(program), usage_(usage) {}
  ~CloudTool() = default;

  // ACCOUNT PASSWORD COMMAND ARGS... (program name left out): signs in, runs the command's
  // row of table and returns the exit status.
  template <std::size_t N>
  int RunCommand(const Args& args, const Command (&table)[N]) {
    const Command* command = MatchCommand(args, table);
    if (command == nullptr) return Usage();
    if (int rc = login_.Run({args[0], args[1]}); rc != 0) {
      err_ += login_.Err();
      return rc;
    }
    disk_ = std::make_unique<CloudDisk>(login_.Account());
    return (static_cast<Tool*>(this)->*command->run)(CommandArgs(args));
  }

  int Usage() {
    err_ += usage_;
    return 2;
  }

  int Fail(const std::string& what, int code) {
    err_ += std::string(program_) + ": " + what + " failed with result " + std::to_string(code) + "\n";
    return ExitStatus(code);
  }

  LoginTool login_;  // made first and ended last: the flat API's set-up and shutdown
  std::unique_ptr<CloudDisk> disk_;
  std::string out_;
  std::string err_;

 private:
  const char* program_;
  const char* usage_;
};
