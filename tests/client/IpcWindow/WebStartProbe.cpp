// A program that starts as the client does for "/WEBPLUGCALL NAME" (no client runs in its
// home, so the start goes on) and reports its page code at the end, as the client's exit does.
#include <string>
#include <vector>

#include "IpcWindow/CWebStart.h"
#include "IpcWindow/CWebStartLink.h"

namespace {

class ProbeHost final : public IWebStartHost {
 public:
  bool IsOperatorPhoneNumber(const std::wstring& account) override { return account.rfind(L"138", 0) == 0; }
  bool AskSwitchAccount(const std::wstring&, const std::wstring&) override { return false; }
  void WaitForOtherProcessQuit() override {}
};

}  // namespace

int main(int argc, char** argv) {
  ProbeHost host;
  CWebStart start(host);
  start.Run(CWebStartLink::ChannelName(std::vector<std::string>(argv, argv + argc)));
  if (start.ClientType() == CWebStart::kWebStartType) start.SendWebPlugCode(start.ExitIndex());
  return 0;
}
