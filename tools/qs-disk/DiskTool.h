#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "CloudDisk.h"
#include "LoginTool.h"

inline constexpr char kDiskUsage[] =
    "usage: qs-disk ACCOUNT PASSWORD COMMAND [ARGS]\n"
    "  ls [PATH]        entries of a folder (or the file), one a line: kind (d or f), size, id, name\n"
    "  tree             every folder and file below the root\n"
    "  mkdir PATH       a new folder\n"
    "  mv SRC DST       moves SRC into the folder DST\n"
    "  cp SRC DST       copies SRC into the folder DST\n"
    "  rm PATH          deletes a file or a folder with everything in it\n"
    "  put LOCAL PATH   stores a local file as PATH, or into PATH when it is a folder\n"
    "  get PATH LOCAL   fetches a file\n"
    "  info             the disk's size and free space\n"
    "Cloud paths are names from the root separated by \"/\". The tool signs in as qs-login\n"
    "does (ORVANEMGR_HOME prepared by cloud-emulator --client-home). Exit status: 0 on\n"
    "success, 1 for a path that is missing or of the wrong kind, 2 for a bad command line,\n"
    "else the failing result code's low 8 bits (1 when those are 0).\n";

// One sign-in and one command against the cloud disk. Output is collected as text: what
// the command lists on Out, failures on Err.
class DiskTool {
 public:
  DiskTool() = default;
  DiskTool(const DiskTool&) = delete;
  DiskTool& operator=(const DiskTool&) = delete;

  // The exit status for the command line (program name left out).
  int Run(const std::vector<std::string>& args);

  const std::string& Out() const { return out_; }
  const std::string& Err() const { return err_; }

 private:
  using Args = std::vector<std::string>;
  using Handler = int (DiskTool::*)(const Args& args);
  struct Command {
    const char* name;
    std::size_t minArgs;
    std::size_t maxArgs;
    Handler run;
  };
  static const Command kCommands[];

  int Ls(const Args& args);
  int Tree(const Args& args);
  int Mkdir(const Args& args);
  int Mv(const Args& args);
  int Cp(const Args& args);
  int Rm(const Args& args);
  int Put(const Args& args);
  int Get(const Args& args);
  int Info(const Args& args);

  // The entry at path into *entry; else the exit status, with the reason on Err.
  int Find(const std::string& path, CloudEntry* entry);
  int MoveOrCopy(const Args& args, bool copy);
  void PrintTree(const CloudEntry& folder, int depth, int* result);
  int Fail(const std::string& what, int code);
  int TransferResult(const char* what, int code, unsigned state);
  int Refuse(const std::string& path, const char* why);
  int Missing(const std::string& path);

  LoginTool login_;  // made first and ended last: the service library's set-up and shutdown
  std::unique_ptr<CloudDisk> disk_;
  std::string out_;
  std::string err_;
};
