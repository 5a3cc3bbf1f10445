// A deliverable one of whose threads still logs while the process ends, as the exit's
// watchdog may: main logs a last record once the thread has begun, and returns. argv[1]: the
// live file's path.
#include <atomic>
#include <thread>

#include "Log/Log.h"
#include "plat/Text.h"

namespace {

std::atomic<bool> g_lateBegun{false};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  CLog::GetInstance()->Init(plat::FromUtf8(argv[1]), CLog::kInfo);
  std::thread([] {
    for (;;) {
      MGR_LOG(CLog::kInfo, L"Late", L"a record while the process ends");
      g_lateBegun = true;
    }
  }).detach();
  while (!g_lateBegun) std::this_thread::yield();
  MGR_LOG(CLog::kInfo, L"Main", L"the last record of main");
  return 0;
}
