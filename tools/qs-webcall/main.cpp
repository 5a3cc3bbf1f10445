// qs-webcall: the browser side of the web hand-over, from the command line.
//
//   qs-webcall request XML         hands a page's request to the running client and prints
//                                  the code the page would get
//   qs-webcall start PROGRAM XML   starts PROGRAM "/WEBPLUGCALL" NAME, serving the log-in text
//                                  under NAME, and prints each code the start reports until
//                                  PROGRAM ends (at most a minute)
//
// XML "-" reads the text from standard input. Exit status: 0 for code 0 (the last one
// reported), 1 for another code, 2 when no code came or the arguments are wrong.
#include <atomic>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

#include "IpcWindow/WebPlugWire.h"
#include "IpcWindow/WebResult.h"
#include "plat/LocalClient.h"
#include "plat/LocalServer.h"
#include "plat/Process.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kConnectMs = 2000;
// The client may hold a request while its interface is locked (10 s) or until its file
// view is ready.
constexpr plat::DWORD kAnswerMs = 60000;
constexpr plat::DWORD kStartMs = 60000;
constexpr int kNoCode = -1;

int Usage() {
  std::fputs("usage: qs-webcall request XML|-\n       qs-webcall start PROGRAM XML|-\n", stderr);
  return 2;
}

std::string ReadArgument(const std::string& argument) {
  if (argument != "-") return argument;
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

int PrintCode(int code) {
  int index = 0;
  while (index < webresult::kCount && webresult::Code(index) != code) ++index;
  std::printf("code: %d %s\n", code, plat::ToUtf8(webresult::Text(index)).c_str());
  std::fflush(stdout);
  return code == 0 ? 0 : 1;
}

int Request(const std::string& xml) {
  plat::LocalClient client;
  plat::DWORD rc = client.Connect(webwire::kRequestChannel, kConnectMs);
  std::string reply;
  if (rc == plat::ERROR_SUCCESS) rc = client.Call(webwire::TextBytes(plat::FromUtf8(xml)), &reply, kAnswerMs);
  if (rc != plat::ERROR_SUCCESS || reply.size() != 4) {
    std::fprintf(stderr, "no answer from the client (code %u)\n", rc);
    return 2;
  }
  return PrintCode(webwire::ReadInt(reply));
}

// Serves one web start: the log-in text on request, each reported code printed.
int Start(const std::string& program, const std::string& xml) {
  std::atomic<int> last{kNoCode};
  plat::LocalServer server([&](const std::string& frame) -> std::optional<std::string> {
    if (webwire::ReadInt(frame) == webwire::kAskLoginText) return webwire::TextBytes(plat::FromUtf8(xml));
    if (webwire::ReadInt(frame) != webwire::kReportCode || frame.size() != 8) return std::nullopt;
    last = webwire::ReadInt(std::string_view(frame).substr(4));
    PrintCode(last);
    return std::string();
  });
  server.SetMaxFrame(webwire::kMaxLoginTextBytes);
  std::string name = "ORVANEMGR_WEBSTART_" + std::to_string(::getpid());
  pid_t pid = 0;
  if (server.Start(name) != plat::ERROR_SUCCESS ||
      plat::Spawn(plat::SpawnRequest{{program, "/WEBPLUGCALL", name}, {}, {}}, &pid) != plat::ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot start %s\n", program.c_str());
    return 2;
  }
  plat::WaitProcess(pid, kStartMs, nullptr);
  server.Stop();
  return last == kNoCode ? 2 : (last == 0 ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "request") return Request(ReadArgument(argv[2]));
  if (argc == 4 && std::string(argv[1]) == "start") return Start(argv[2], ReadArgument(argv[3]));
  return Usage();
}
