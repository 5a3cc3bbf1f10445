#pragma once

#include <string>
#include <vector>

// The command line of the setup package, the switches a silent setup takes (names without
// regard to case): /DIR=<install folder> (required, absolute), /LOG=<log file>, /VERYSILENT,
// /NORESTART. A value may stand in one pair of double quotes.
struct PackageArgs {
  std::string dir;
  std::string log;
  bool verySilent = false;
  bool noRestart = false;
};

// False with *problem set for a missing or relative folder, a relative log file or an
// argument that is no switch of the package.
bool ParsePackageArgs(const std::vector<std::string>& args, PackageArgs* out, std::string* problem);
