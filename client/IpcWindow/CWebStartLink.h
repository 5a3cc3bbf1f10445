#pragma once

#include <string>
#include <vector>

#include "plat/LocalClient.h"

// A web start's link to the browser side, which serves a channel under the name that
// follows "/WEBPLUGCALL" on the command line (docs/web-handover.md): the log-in text comes
// from there, and the page's codes go back there. One thread at a time.
class CWebStartLink {
 public:
  static constexpr plat::DWORD kWaitMs = 2000;

  // The argument after "/WEBPLUGCALL" (the switch counts only as an argument of its own);
  // empty when there is none.
  static std::string ChannelName(const std::vector<std::string>& args);

  // Waits at most kWaitMs; false when no browser side serves the name.
  bool Connect(const std::string& name);
  bool IsConnected() const { return client_.IsConnected(); }
  // The log-in text; empty when it cannot be had.
  std::wstring FetchLoginText();
  // Hands a page's code to the browser side; false when it cannot.
  bool ReportCode(int code);

 private:
  plat::LocalClient client_;
};
