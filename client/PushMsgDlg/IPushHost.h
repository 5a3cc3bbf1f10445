#pragma once

#include <string>
#include <vector>

#include "plat/msg/Messages.h"
#include "plat/skin/Skin.h"
#include "plat/ui/Geometry.h"

// What the push pop-up asks of the program. GUI thread only; the host outlives the pop-up.
class IPushHost {
 public:
  // The skin opened at start-up; nullptr when it did not open.
  virtual plat::skin::Skin* SkinObject() = 0;
  // The desktop's work area (screen pixels), which the pop-up sits in the corner of.
  virtual plat::ui::RECT WorkArea() = 0;
  // The main window, which gets 4951 to close the pop-up; may be null.
  virtual plat::HWND MainWindow() = 0;
  virtual std::wstring Account() = 0;
  // The token kept for a service domain after log-in; empty when there is none.
  virtual std::wstring Token(const std::wstring& domain) = 0;
  // The hosts that may receive the token in a message's address (a setting).
  virtual std::vector<std::wstring> TokenHosts() = 0;
  // Reports the click on a message to the service; returns at once, the outcome is ignored.
  virtual void ReportClick(const std::wstring& account, const std::wstring& pushMsgId) = 0;
  // Opens an http or https address in the user's browser, never on a command line.
  virtual void OpenAddress(const std::wstring& address) = 0;

 protected:
  ~IPushHost() = default;
};
