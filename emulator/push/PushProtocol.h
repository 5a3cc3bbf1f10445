#pragma once

#include <optional>
#include <string>

#include "core/AccountTable.h"

// The push service's side of the reduced XMPP both transports carry.
namespace emu::push {

inline constexpr char kSaslNs[] = "urn:ietf:params:xml:ns:xmpp-sasl";
inline constexpr char kBoshNs[] = "http://jabber.org/protocol/httpbind";

// One change event, as the hook pushes it.
struct EventSpec {
  std::string eventId = "8";
  std::string path;     // the changed folder's id path
  std::string itemIds;  // the changed items
};

std::string StreamAnswer(const std::string& domain, int streamId);
// heartbeat below 0: without the attribute.
std::string Success(int heartbeat);
std::string Failure();
std::string Pong(const std::string& id, const std::string& domain);
std::string EventMessage(const std::string& account, const std::string& domain, const EventSpec& event);

// The account a credential (Base64 of "pc:" + account + "@" + domain + ":" + token) names,
// when its domain is the service's and its token the account's current one.
std::optional<std::string> CheckCredential(const std::string& base64, const std::string& domain,
                                           AccountTable& accounts);

}  // namespace emu::push
