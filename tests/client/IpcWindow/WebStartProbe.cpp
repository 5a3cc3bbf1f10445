// A program that starts as the client does for "/WEBPLUGCALL PORT" (no client runs in its
// home, so the start goes on) and reports its page code at the end, as the client's exit
// does. With WEBSTART_PROBE_RECORD set it then writes its arguments and the log-in text it
// had into that file (a new one, complete when it appears).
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
  void WaitForOtherProcessQuit() override {}
};

void Record(const std::vector<std::string>& args, const std::wstring& text) {
  const char* path = std::getenv("WEBSTART_PROBE_RECORD");
  if (path == nullptr) return;
  const std::string temp = std::string(path) + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << "args:";
    for (const std::string& arg : args) out << ' ' << arg;
    out << "\ntext: " << plat::ToUtf8(text) << '\n';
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
  Record(args, start.Param().loginText);
  return 0;
}
