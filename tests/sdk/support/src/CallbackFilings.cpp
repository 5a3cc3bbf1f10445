#include "sdk/CallbackFilings.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

#include "server/src/dispatch/ServerCallBack.h"

namespace {

std::mutex filingsLock;
std::vector<Filing> filings;

using AddCallbackFn = void (*)(void*, EN_CALLBACK);

// The service library's own AddCallback, behind this definition in the lookup order.
AddCallbackFn Dispatcher() {
  static const auto next =
      reinterpret_cast<AddCallbackFn>(::dlsym(RTLD_NEXT, "_ZN15CServerCallBack11AddCallbackEPv11EN_CALLBACK"));
  if (next == nullptr) std::abort();
  return next;
}

}  // namespace

// Interposes on the shared service library's definition for the whole program.
void CServerCallBack::AddCallback(void* callback, EN_CALLBACK code) {
  {
    std::lock_guard guard(filingsLock);
    filings.push_back({callback, static_cast<int>(code)});
  }
  Dispatcher()(callback, code);
}

std::vector<Filing> Filings() {
  std::lock_guard guard(filingsLock);
  return filings;
}

void ClearFilings() {
  std::lock_guard guard(filingsLock);
  filings.clear();
}
