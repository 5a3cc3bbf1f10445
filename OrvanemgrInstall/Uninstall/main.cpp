// orvanemgr-uninstall: removes the installation this program lies in (see Uninstaller.h);
// the uninstall entry the installer writes runs it. It lists on standard error what it could
// not remove; the exit code is RemoveInstallation's. With "--user-part" it removes only what
// lies in the calling user's account (UserLeftovers.h), ending with 4 when something stayed;
// the uninstaller, as root, runs it so as the user who invoked it.
#include <cstdio>
#include <cstring>

#include "Uninstall/Uninstaller.h"
#include "Uninstall/UserLeftovers.h"
#include "plat/Folders.h"

namespace {

constexpr int kSomethingLeft = 4;

void PrintLeft(const NotRemovedList& left) {
  for (const NotRemoved& entry : left) std::fprintf(stderr, "%s\n", NotRemovedLine(entry).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  NotRemovedList left;
  if (argc == 2 && std::strcmp(argv[1], kUserPartSwitch) == 0) {
    RemoveUserLeftovers(plat::ProgramDir(), &left);
    PrintLeft(left);
    return left.empty() ? 0 : kSomethingLeft;
  }
  const int result = RemoveInstallation(plat::ProgramDir(), &left);
  PrintLeft(left);
  if (result == 2) std::fputs("this folder holds no installation of the client\n", stderr);
  if (result == 3) std::fputs("another installation or removal is running\n", stderr);
  if (result == kSomethingLeft) std::fputs("some of what was installed was not removed (see above)\n", stderr);
  if (result == 5) {
    std::fputs("this installation does not list its files (an older setup made it): its folder is left as it is\n",
               stderr);
  }
  if (result == 6) {
    std::fputs("no runtime folder of this user's own could be had (check the permissions of /tmp): nothing was removed\n",
               stderr);
  }
  return result;
}
