#include "HttpLog.h"

#include <atomic>

namespace plat::http {

namespace {
std::atomic<LogCallBack> g_callback{nullptr};
}

void HttpLog::SetCallBack(LogCallBack callback) { g_callback.store(callback, std::memory_order_release); }

bool HttpLog::Enabled() { return g_callback.load(std::memory_order_acquire) != nullptr; }

void HttpLog::Write(int level, const char* file, int line, const char* function, const std::string& text) {
  LogCallBack callback = g_callback.load(std::memory_order_acquire);
  if (callback == nullptr) return;
  try {
    callback(level, file, line, function, text.c_str());
  } catch (...) {
    // A throwing log hook must not take a transfer down with it.
  }
}

}  // namespace plat::http
