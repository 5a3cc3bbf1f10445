/*
 * Keeps the port taken from the command line and passes it to the plug object with each fetch and
 * decision report. Both need a successful Connect first; ReportCode works without a port.
 */
#include "IpcWindow/CWebStartLink.h"

#include <algorithm>

std::string CWebStartLink::ChannelName(const std::vector<std::string>& args) {
  auto at = std::find(args.begin(), args.end(), "/WEBPLUGCALL");
  return at != args.end() && at + 1 != args.end() ? *(at + 1) : std::string();
}

// Only stores the port. At most five digits reach stoi, so it cannot throw, and the range check
// then refuses values such as 0 or 99999. A refused name leaves port_ at 0, which the other
// methods read as no link.
bool CWebStartLink::Connect(const std::string& name) {
  port_ = 0;
  if (name.empty() || name.size() > 5 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int port = std::stoi(name);
  if (port < 1 || port > 65535) return false;
  port_ = port;
  return true;
}

std::wstring CWebStartLink::FetchLoginText() {
  std::wstring text;
  IPlugInterface* plug = port_ != 0 ? plug_.Get() : nullptr;
  if (plug == nullptr || plug->FetchLoginText(port_, &text) != plat::S_OK) return {};
  return text;
}

bool CWebStartLink::ReportDecided() {
  IPlugInterface* plug = port_ != 0 ? plug_.Get() : nullptr;
  return plug != nullptr && plug->ReportLoginDecided(port_) == plat::S_OK;
}

bool CWebStartLink::ReportCode(int code) {
  IPlugInterface* plug = plug_.Get();
  return plug != nullptr && plug->SetReturnCode(code) == plat::S_OK;
}
