#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "plat/msg/Window.h"

namespace plat {

class ThreadQueue;

// What the registry knows of a window. Everything but the atomics and `destroying` is
// fixed once the handle is published.
struct WindowRecord {
  WindowRecord(std::shared_ptr<ThreadQueue> owner, WindowProcedure proc, std::wstring cls,
               std::wstring text, HWND parentWindow)
      : queue(std::move(owner)), procedure(std::move(proc)), className(std::move(cls)),
        title(std::move(text)), parent(parentWindow) {}

  HWND hwnd = nullptr;
  const std::shared_ptr<ThreadQueue> queue;  // of the owner thread
  const WindowProcedure procedure;
  const std::wstring className;
  const std::wstring title;
  const HWND parent;
  std::atomic<LONG_PTR> userData{0};
  std::atomic<bool> alive{true};  // cleared under the owner queue's lock
  bool destroying = false;        // owner thread only
};

}  // namespace plat
