#include "CmdManage/LoginHandOver.h"

#include "Link/CCommunicationClient.h"
#include "plat/Text.h"

namespace loginhandover {

namespace {

constexpr int kConnectS = 2;
constexpr int kExchangeS = 10;

}  // namespace

bool Server::Start(const std::wstring& loginText) {
  const std::string text = plat::ToUtf16Le(loginText);
  return server_.InitPrivate([text](std::string_view request) -> std::optional<std::string> {
    if (linkframe::ReadInt(request) != kAskLoginText || request.size() != 4) return std::nullopt;
    return text;
  });
}

bool Fetch(int port, std::wstring* loginText, plat::Clock& clock) {
  CCommunicationClient client(clock);
  std::string reply;
  if (!client.InitAt(port, kConnectS, kExchangeS, kExchangeS) || !client.Send(linkframe::IntPayload(kAskLoginText)) ||
      client.Recv(&reply) != linkframe::Received::kFrame || reply.size() % 2 != 0) {
    return false;
  }
  *loginText = plat::FromUtf16Le(reply.data(), reply.size());
  return true;
}

}  // namespace loginhandover
