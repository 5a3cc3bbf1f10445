#pragma once

#include <cstddef>
#include <vector>

#include "plat/WinTypes.h"

namespace docsupport {

// A window of the test thread that records what is posted to it: the reply window of the
// module's reply records. Make, wait and destroy it on one thread.
class ReplyWindow {
 public:
  struct Post {
    plat::UINT message = 0;
    plat::WPARAM w = 0;
    plat::LPARAM l = 0;
  };

  ReplyWindow();
  ~ReplyWindow();
  ReplyWindow(const ReplyWindow&) = delete;
  ReplyWindow& operator=(const ReplyWindow&) = delete;

  plat::HWND Handle() const { return window_; }
  // Serves the thread's messages until count posts have come (at most 15 s); the posts.
  const std::vector<Post>& WaitFor(std::size_t count);
  // Serves every message posted so far (a marker posted behind them has come); the posts.
  const std::vector<Post>& Settle();

 private:
  plat::HWND window_ = nullptr;
  std::vector<Post> posts_;
  int markers_ = 0;
};

}  // namespace docsupport
