// setup-pack: the build's tool that assembles the setup.
//
//   setup-pack package PROGRAM FOLDER OUT    OUT = the package program with the archive of
//                                            FOLDER (the client's installed tree)
//   setup-pack bootstrap PROGRAM FOLDER OUT  OUT = the bootstrapper with every file of
//                                            FOLDER (what the installer needs beside it,
//                                            the installer OrvanemgrInstall included)
//
// Exit status: 0 written, 1 failed (the reason on standard error), 2 wrong arguments.
#include <cstdio>
#include <cstring>
#include <string>

#include "Pack/SetupPack.h"

namespace {

int Usage() {
  std::fputs("usage: setup-pack package|bootstrap PROGRAM FOLDER OUT\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return Usage();
  const std::string verb = argv[1];
  std::string problem;
  int rc = 0;
  if (verb == "package") {
    rc = setuppack::MakePackage(argv[2], argv[3], argv[4], &problem);
  } else if (verb == "bootstrap") {
    rc = setuppack::MakeBootstrapper(argv[2], argv[3], argv[4], &problem);
  } else {
    return Usage();
  }
  if (rc == 0) return 0;
  std::fprintf(stderr, "setup-pack %s: %s%s%s\n", verb.c_str(), std::strerror(rc), problem.empty() ? "" : ": ",
               problem.c_str());
  return 1;
}
