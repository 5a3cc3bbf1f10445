#pragma once

#include <string>
#include <vector>

namespace plat::fs_detail {

// Where the profile functions read and write an ini file the client names.
//
// In the client's own folders (program, config, data) every part of the path below the
// folder is resolved without case against what exists. A file addressed in the program
// folder is a per-user overlay of the program folder's copy: writes go to
// ConfigDir()/<same relative path>, reads look there first, then in the program folder.
struct IniLocation {
  std::string user;  // the file written, and read first
  std::string base;  // the program folder's copy, read second; empty without an overlay
  // In the client's own folders: every folder whose entries the resolution looked into
  // (an entry added, removed or renamed there can change the result); else empty.
  std::vector<std::string> folders;

  static IniLocation Of(const std::string& path);
  // What Of's result depends on besides the folders' entries: the path and the own
  // folders, which move with the environment.
  static std::string KeyOf(const std::string& path);
};

}  // namespace plat::fs_detail
