#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "CloudTool.h"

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
    "else the failing result code's low 8 bits (1 when those are 0).\n"
    "A PASSWORD of \"-\" is read from standard input, one line (not echoed at a terminal):\n"
    "every local user can read a command line.\n";

// One sign-in and one command against the cloud disk. Output is collected as text: what
// the command lists on Out, failures on Err.
class DiskTool : public CloudTool<DiskTool> {
 public:
  DiskTool() : CloudTool("qs-disk", kDiskUsage) {}

  // The exit status for the command line (program name left out).
  int Run(const Args& args);

 private:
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
  int TransferResult(const char* what, int code, unsigned state);
  int Refuse(const std::string& path, const char* why);
  int Missing(const std::string& path);
};
