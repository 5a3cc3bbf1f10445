#pragma once

#include "OwnedRecord.h"
#include "plat/Clock.h"
#include "plat/msg/Messages.h"

namespace plat {

// A posted message as it waits in a queue, with the record it may carry.
struct PostedMessage {
  MSG msg;
  OwnedRecord record;

  static PostedMessage Make(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                            OwnedRecord record = {}) {
    return PostedMessage{MSG{hwnd, message, wParam, lParam, ProcessClock().TickCount(), {}}, std::move(record)};
  }
};

}  // namespace plat
