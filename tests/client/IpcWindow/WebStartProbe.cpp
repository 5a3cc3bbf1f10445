// A program that starts as the client does for "/WEBPLUGCALL PORT" (no client runs in its
// home, so the start goes on) and reports its page code at the end, as the client's exit
// does. Asked whether it may sign in, it agrees when WEBSTART_PROBE_AGREE is "1". With
// WEBSTART_PROBE_RECORD set it then writes its arguments, the log-in text it had and the
// account it asked about into that file (a new one, complete when it appears).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "IpcWindow/CWebStart.h"
#include "IpcWindow/CWebStartLink.h"
#include "plat/Text.h"

namespace {

class ProbeHost final : public IWebStartHost {
 public:
  bool IsOperatorPhoneNumber(const std::wstring& account) override { return account.rfind(L"138", 0) == 0; }
  bool AskSwitchAccount(const std::wstring&, const std::wstring&) override { return false; }
  bool AskWebSignIn(const std::wstring& account) override {
    asked = account;
    const char* agree = std::getenv("WEBSTART_PROBE_AGREE");
    return agree != nullptr && std::string(agree) == "1";
  }
  void WaitForOtherProcessQuit() override {}

  std::wstring asked;
};

void Record(const std::vector<std::string>& args, const std::wstring& text, const std::wstring& asked) {
  const char* path = std::getenv("WEBSTART_PROBE_RECORD");
  if (path == nullptr) return;
  const std::string temp = std::string(path) + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "args:";
    for (const std::string& arg : args) out << ' ' << arg;
    out << "\ntext: " << plat::ToUtf8(text) << "\nasked: " << plat::ToUtf8(asked) << '\n';
  }
  std::rename(temp.c_str(), path);
}

}  // namespace

int main(int argc, char** argv) {
  ProbeHost host;
  CWebStart start(host);
  const std::vector<std::string> args(argv, argv + argc);
  start.Run(CWebStartLink::ChannelName(args));
  if (start.ClientType() == CWebStart::kWebStartType) start.SendWebPlugCode(start.ExitIndex());
  Record(args, start.Param().loginText, host.asked);
  return 0;
}
