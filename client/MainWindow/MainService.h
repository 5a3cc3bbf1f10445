#pragma once

#include <string>

#include "plat/msg/Messages.h"

struct tagUserBehaviorLog;

// What the main window asks of the service library. Called on the GUI thread; the service
// outlives the window.
class IMainService {
 public:
  // Queues one usage record; 0 once queued, else the service's code.
  virtual int RecordUsage(tagUserBehaviorLog& record) = 0;
  // Asks for the account's push messages. The answer comes later as message 4950 sent to
  // window (w: result code, l: const std::vector<tagPushMsgInfo>*, valid during the send),
  // from a service thread. Non-zero when the request could not be sent (no answer follows).
  virtual int RequestPushMessages(const std::wstring& account, plat::HWND window) = 0;

 protected:
  ~IMainService() = default;
};
