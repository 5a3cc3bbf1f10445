// A stand-in for a running client in the installer's tests: it holds the client's running
// mutex and, unless FAKE_CLIENT_DEAF is set, quits when the uninstall event is set. It
// writes "ready" into the file named by its first argument once it holds the mutex.
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "plat/NamedEvent.h"
#include "plat/NamedMutex.h"

int main(int argc, char** argv) {
  plat::NamedMutex running;
  if (running.Create("$$$ORVANEMGR_RUNNING_FLAG", true) != plat::ERROR_SUCCESS) return 2;
  plat::NamedEvent quit;
  quit.Create("$$ORVANE_MGR_MUTEX_UN_SETUP", false, false);
  if (argc > 1) std::ofstream(argv[1]) << "ready";
  const bool deaf = std::getenv("FAKE_CLIENT_DEAF") != nullptr;
  constexpr plat::DWORD kLifeMs = 60000;
  if (deaf) ::sleep(kLifeMs / 1000);
  else quit.Wait(kLifeMs);
  return 0;
}
