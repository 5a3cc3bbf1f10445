#pragma once

#include <string>
#include <vector>

#include "IpcWindow/WebPlugObject.h"

// A web start's link to the browser side, which serves the log-in text on the loopback
// port that follows "/WEBPLUGCALL" on the command line (docs/web-handover.md) and hears
// there when the start has decided on it; the page's codes go back as the result code
// PlugInterface keeps for the browser side. One thread at a time.
class CWebStartLink {
 public:
  // The argument after "/WEBPLUGCALL" (the switch counts only as an argument of its own);
  // empty when there is none.
  static std::string ChannelName(const std::vector<std::string>& args);

  // False when name is no port number.
  bool Connect(const std::string& name);
  // The log-in text; empty when it cannot be had.
  std::wstring FetchLoginText();
  // Tells the browser side that the start has decided on the text; false when it cannot.
  bool ReportDecided();
  // Hands a page's code to the browser side; false when it cannot.
  bool ReportCode(int code);

 private:
  int port_ = 0;
  WebPlugObject plug_;
};
