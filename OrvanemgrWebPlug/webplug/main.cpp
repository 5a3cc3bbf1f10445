// orvanemgr-webplug: the browser side of the web hand-over.
//
//   orvanemgr-webplug "orvanemgr:?login=…&command=…"   hands an address's log-in and command
//                                                      to the client (the desktop's handler),
//                                                      which acts on them only when the user
//                                                      agrees
//   orvanemgr-webplug chrome-extension://ID/ | MANIFEST.json EXTENSION
//                                                      serves the web extension's messages
//   orvanemgr-webplug version                          prints the installed client's version
//   orvanemgr-webplug command                          reads {"login":…,"command":…} (JSON) on
//                                                      standard input, starts the client, hands
//                                                      both over and prints the code
//   orvanemgr-webplug send                             reads a command XML on standard input,
//                                                      hands it to the running client, prints
//                                                      the code
//   orvanemgr-webplug install | uninstall              the per-user registration
//
// Texts that may hold a token never come as arguments, except in an address, which the
// program wipes from its command line as it starts. Exit status: 0 for code 0, 1 for
// another code, 2 for wrong arguments.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <json/json.h>

#include "CmdManage/CCmdManage.h"
#include "PlugInterface/CPlugInterface.h"
#include "WebPlugLog/CLog.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "webplug/NativeMessage.h"
#include "webplug/PageCall.h"
#include "webplug/Registration.h"
#include "webplug/WebUrl.h"

namespace {

struct PlugRelease {
  void operator()(IPlugInterface* plug) const { plug->Release(); }
};
using Plug = std::unique_ptr<IPlugInterface, PlugRelease>;

IPlugInterface* MakePlug() { return new CPlugInterface(); }

int Usage() {
  std::fputs("usage: orvanemgr-webplug ADDRESS | version | command | send | install | uninstall\n", stderr);
  return 2;
}

std::string ReadInput() {
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

int PrintCode(int code) {
  std::printf("%s\n", pagecall::CodeLine(code).c_str());
  return code == 0 ? 0 : 1;
}

// The address stays readable in /proc only until here.
void WipeArgument(char* argument) { std::memset(argument, 'x', std::strlen(argument)); }

int OpenAddress(char* argument) {
  const std::string url = argument;
  WipeArgument(argument);
  const std::optional<weburl::Request> request = weburl::Parse(url);
  if (!request) return Usage();
  const Plug plug(MakePlug());
  plug->SetUnknownSite();  // a handler cannot know the page: the client asks the user
  const WebArg login = request->login ? WebArg::String(*request->login) : WebArg{};
  return PrintCode(pagecall::WebCommand(*plug, login, WebArg::String(request->command)));
}

int Command() {
  Json::Value input;
  std::istringstream stream(ReadInput());
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!Json::parseFromStream(builder, stream, &input, &errors) || !input.isObject()) return Usage();
  const Plug plug(MakePlug());
  const WebArg login = input["login"].isString() ? WebArg::String(plat::FromUtf8(input["login"].asString())) : WebArg{};
  const WebArg command = input["command"].isString() ? WebArg::String(plat::FromUtf8(input["command"].asString())) : WebArg{};
  return PrintCode(pagecall::WebCommand(*plug, login, command));
}

int Send() {
  const Plug plug(MakePlug());  // points the log at its file
  CCmdManage manager;
  return PrintCode(manager.SendXmlWithRetry(plat::FromUtf8(ReadInput())));
}

int Version() {
  const Plug plug(MakePlug());
  const std::wstring version = pagecall::Version(*plug);
  std::printf("%s\n", plat::ToUtf8(version).c_str());
  return version.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::wstring logPath = plat::FromUtf8(plat::JoinPath(plat::LogDir(), "webplug.log"));
  CLog::GetInstance(&logPath);  // CPlugInterface makes the folder
  if (nativemessage::IsBrowserStart(argc, argv)) return nativemessage::Serve(stdin, stdout, &MakePlug);
  if (argc == 2 && weburl::IsWebUrl(argv[1])) return OpenAddress(argv[1]);
  if (argc != 2) return Usage();
  const std::string verb = argv[1];
  if (verb == "version") return Version();
  if (verb == "command") return Command();
  if (verb == "send") return Send();
  if (verb == "install")
    return registration::Install(plat::JoinPath(plat::ProgramDir(), "orvanemgr-webplug"),
                                 plat::JoinPath(plat::ProgramDir(), "Orvanemgr"));
  if (verb == "uninstall") return registration::Uninstall();
  return Usage();
}
