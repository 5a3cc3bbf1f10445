// orvanemgr-uninstall: removes the installation this program lies in (see Uninstaller.h);
// the uninstall entry the installer writes runs it. The exit code is RemoveInstallation's.
#include <cstdio>

#include "Uninstall/Uninstaller.h"
#include "plat/Folders.h"

int main() {
  const int result = RemoveInstallation(plat::ProgramDir());
  if (result == 2) std::fputs("this folder holds no installation of the client\n", stderr);
  if (result == 3) std::fputs("another installation or removal is running\n", stderr);
  if (result == 4) std::fputs("the install folder could not be removed completely\n", stderr);
  return result;
}
