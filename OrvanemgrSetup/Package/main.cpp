// OrvanemgrSetup1: the setup package that the installer runs silently. It carries the
// client's installed tree as an archive and unpacks it into the folder it is given,
// reporting its progress to the installer by the contract of Contract/SetupContract.h.
//
//   OrvanemgrSetup1 /NORESTART /VERYSILENT /DIR=<install folder> [/LOG=<log file>]
//
// Exit status: 0 installed, 1 wrong arguments, 2 the installation failed (the log says why).
#include <string>
#include <vector>

#include "Package/PackageArgs.h"
#include "Package/PackageLog.h"
#include "Package/PackageRun.h"
#include "Package/StateReporter.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  PackageArgs parsed;
  std::string problem;
  const bool ok = ParsePackageArgs(args, &parsed, &problem);
  PackageLog log;
  if (!parsed.log.empty()) log.Open(parsed.log);
  if (!ok) {
    log.Line(problem);
    return 1;
  }
  StateReporter state;
  if (!state.Open()) log.Line("the installer's events cannot be opened: progress goes unseen");
  return RunPackage(parsed, "/proc/self/exe", log, state) == 0 ? 0 : 2;
}
