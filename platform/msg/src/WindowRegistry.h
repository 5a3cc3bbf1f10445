#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "WindowRecord.h"

namespace plat {

class ThreadQueue;

// Handles are numbers from a counter that never repeats, mapped to their records; a handle
// is only ever looked up, never dereferenced. The registry lock is a leaf: nothing else is
// locked while it is held, and records leave the map only while a caller still holds them.
// Look-ups share the lock, so threads sending to their own windows do not queue behind
// each other.
class WindowRegistry {
 public:
  WindowRegistry() = default;
  WindowRegistry(const WindowRegistry&) = delete;
  WindowRegistry& operator=(const WindowRegistry&) = delete;

  // Gives the record its handle and publishes it.
  HWND Add(const std::shared_ptr<WindowRecord>& window);
  // The live window of that handle, or null.
  std::shared_ptr<WindowRecord> Find(HWND hwnd) const;
  void Remove(HWND hwnd);
  HWND FindTopLevel(const wchar_t* className, const wchar_t* title) const;
  // Removes the windows of that queue, marked dead, and returns them.
  std::vector<std::shared_ptr<WindowRecord>> TakeOwnedBy(const ThreadQueue* queue);

 private:
  mutable std::shared_mutex mutex_;
  std::map<std::uintptr_t, std::shared_ptr<WindowRecord>> windows_;
  std::uintptr_t nextId_ = 0x10;
};

}  // namespace plat
