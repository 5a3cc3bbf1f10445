#include "IpcWindow/CWebStartLink.h"

#include <algorithm>

#include "IpcWindow/WebPlugWire.h"

std::string CWebStartLink::ChannelName(const std::vector<std::string>& args) {
  auto at = std::find(args.begin(), args.end(), "/WEBPLUGCALL");
  return at != args.end() && at + 1 != args.end() ? *(at + 1) : std::string();
}

bool CWebStartLink::Connect(const std::string& name) {
  if (name.empty() || client_.Connect(name, kWaitMs) != plat::ERROR_SUCCESS) return false;
  client_.SetMaxFrame(webwire::kMaxLoginTextBytes);
  return true;
}

std::wstring CWebStartLink::FetchLoginText() {
  std::string reply;
  if (!IsConnected() || client_.Call(webwire::IntBytes(webwire::kAskLoginText), &reply, kWaitMs) != plat::ERROR_SUCCESS) {
    return {};
  }
  return webwire::ReadText(reply);
}

bool CWebStartLink::ReportCode(int code) {
  std::string reply;
  return IsConnected() &&
         client_.Call(webwire::IntBytes(webwire::kReportCode) + webwire::IntBytes(code), &reply, kWaitMs) ==
             plat::ERROR_SUCCESS;
}
