/*
 * Implements both ends of the log-in text's private link. The server answers two request values
 * from a handler, and the client's Fetch and ReportDecided each open a connection of their own
 * through Ask.
 */
#include "CmdManage/LoginHandOver.h"

#include "Link/CCommunicationClient.h"
#include "plat/Text.h"

namespace loginhandover {

namespace {

constexpr int kConnectS = 2;
constexpr int kExchangeS = 10;

// One request of the value on port; the answer's payload, or false.
bool Ask(int port, int value, std::string* reply, plat::Clock& clock) {
  CCommunicationClient client(clock);
  return client.InitAt(port, kConnectS, kExchangeS, kExchangeS) && client.Send(linkframe::IntPayload(value)) &&
         client.Recv(reply) == linkframe::Received::kFrame;
}

}  // namespace

bool Server::Start(const std::wstring& loginText) {
  // The handler holds its own copy of the text and a share of the event, so it needs no access to
  // the Server object.
  return server_.InitPrivate([text = plat::ToUtf16Le(loginText), decided = decided_](
                                 std::string_view request) -> std::optional<std::string> {
    if (request.size() != 4) return std::nullopt;
    switch (linkframe::ReadInt(request)) {
      case kAskLoginText:
        return text;
      case kStartDecided:
        decided->Set();
        return linkframe::IntPayload(0);
      default:
        return std::nullopt;
    }
  });
}

bool Fetch(int port, std::wstring* loginText, plat::Clock& clock) {
  std::string reply;
  // UTF-16LE uses two bytes a unit, so an odd length cannot be a text.
  if (!Ask(port, kAskLoginText, &reply, clock) || reply.size() % 2 != 0) return false;
  *loginText = plat::FromUtf16Le(reply.data(), reply.size());
  return true;
}

bool ReportDecided(int port, plat::Clock& clock) {
  std::string reply;
  // Just the reply's length is checked, not its value.
  return Ask(port, kStartDecided, &reply, clock) && reply.size() == 4;
}

}  // namespace loginhandover
