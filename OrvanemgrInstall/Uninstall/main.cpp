// orvanemgr-uninstall: removes the installation this program lies in (see Uninstaller.h);
// the uninstall entry the installer writes runs it. The exit code is RemoveInstallation's.
// With "--user-part" it removes only what lies in the calling user's account
// (UserLeftovers.h); the uninstaller, as root, runs it so as the user who invoked it.
#include <cstdio>
#include <cstring>

#include "Uninstall/Uninstaller.h"
#include "Uninstall/UserLeftovers.h"
#include "plat/Folders.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], kUserPartSwitch) == 0) {
    RemoveUserLeftovers(plat::ProgramDir());
    return 0;
  }
  const int result = RemoveInstallation(plat::ProgramDir());
  if (result == 2) std::fputs("this folder holds no installation of the client\n", stderr);
  if (result == 3) std::fputs("another installation or removal is running\n", stderr);
  if (result == 4) std::fputs("some installed files could not be removed; run it again\n", stderr);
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
