/*
 * Records messages posted to a window of its own, whose callback runs while WaitFor or Settle
 * pumps the thread's loop.
 */
#include "ReplyWindow.h"

#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace docsupport {

namespace {

constexpr plat::UINT kMarker = 0x7F00;
constexpr plat::DWORD kWaitMs = 15000;

}  // namespace

ReplyWindow::ReplyWindow() {
  window_ = plat::CreateWindow(L"docsupport.reply", L"", nullptr,
                               [this](plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
                                 // Tested first because the marker also lies above WM_USER and
                                 // would otherwise be recorded as a post.
                                 if (message == kMarker) {
                                   ++markers_;
                                 } else if (message >= plat::WM_USER) {
                                   posts_.push_back({message, w, l});
                                 }
                                 return plat::DefWindowProc(hwnd, message, w, l);
                               });
}

ReplyWindow::~ReplyWindow() { plat::DestroyWindow(window_); }

const std::vector<ReplyWindow::Post>& ReplyWindow::WaitFor(std::size_t count) {
  // On a timeout fewer than count posts are returned, so the caller must check the size.
  plat::RunLoopUntil([&] { return posts_.size() >= count; }, kWaitMs);
  return posts_;
}

const std::vector<ReplyWindow::Post>& ReplyWindow::Settle() {
  // Counted from the markers already seen, so an earlier Settle does not satisfy this one.
  const int wanted = markers_ + 1;
  plat::PostMessage(window_, kMarker, 0, 0);
  plat::RunLoopUntil([&] { return markers_ >= wanted; }, kWaitMs);
  return posts_;
}

}  // namespace docsupport
