#pragma once

#include <cstddef>
#include <vector>

#include "PlugInContract/SpaceRecord.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Window.h"

// The host's window as the space status sees it: keeps a copy of every record announced
// with its message (the record lives only while the message is handled). Test thread.
class SpaceWindow {
 public:
  static constexpr plat::UINT kMessage = 1122;

  SpaceWindow() {
    window_ = plat::CreateWindow(L"test.space", L"", nullptr,
                                 [this](plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
                                   if (message == kMessage) seen_.push_back(*reinterpret_cast<const tagSpaceRecord*>(w));
                                   return plat::DefWindowProc(hwnd, message, w, l);
                                 });
  }
  ~SpaceWindow() { plat::DestroyWindow(window_); }
  SpaceWindow(const SpaceWindow&) = delete;
  SpaceWindow& operator=(const SpaceWindow&) = delete;

  // The host's record pointing at this window.
  tagSpaceRecord HostRecord() const {
    tagSpaceRecord record;
    record.code = 7;
    record.text = L"host";
    record.window = window_;
    record.message = kMessage;
    return record;
  }
  // Serves messages until count announcements came (at most 15 s).
  const std::vector<tagSpaceRecord>& WaitFor(std::size_t count) {
    plat::RunLoopUntil([&] { return seen_.size() >= count; }, 15000);
    return seen_;
  }
  const std::vector<tagSpaceRecord>& Seen() const { return seen_; }

 private:
  plat::HWND window_ = nullptr;
  std::vector<tagSpaceRecord> seen_;
};
