#pragma once

#include <memory>
#include <vector>

#include "PushMsgDlg/CAdDlg.h"

// The one push pop-up of the main window: made and placed at the first messages, handed
// every later batch, destroyed when the main window gets 4951. GUI thread only.
class CPushPopup {
 public:
  explicit CPushPopup(IPushHost& host) : host_(host) {}

  // Shows the messages, making and placing the pop-up first when there is none; nothing
  // when the pop-up cannot be made (no skin or form) or messages is empty.
  void Show(const std::vector<tagPushMsgInfo>& messages);
  void Close() { dlg_.reset(); }
  // The open pop-up, or null.
  CAdDlg* Dialog() { return dlg_.get(); }

 private:
  IPushHost& host_;
  std::unique_ptr<CAdDlg> dlg_;
};
