/*
 * Builds the XML texts the push service sends and checks the credential a client presents. The
 * builders keep no state and leave the sending to their callers; CheckCredential also consults the
 * account table.
 */
#include "push/PushProtocol.h"

#include "core/Base64.h"
#include "families/AccountWire.h"

namespace emu::push {

// A start tag without its end tag: the stream element stays open for the life of the connection,
// and StreamSession answers the client's end tag with its own. streamId is the hub's session id.
std::string StreamAnswer(const std::string& domain, int streamId) {
  return "<?xml version='1.0'?><stream:stream from='" + domain + "' id='" + std::to_string(streamId) +
         "' xmlns='jabber:client:simplified' xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>";
}

std::string Success(int heartbeat) {
  // A heartbeat of 0 is still written out; only a negative one leaves the attribute away.
  const std::string beat = heartbeat < 0 ? "" : " heartbeat=\"" + std::to_string(heartbeat) + "\"";
  return std::string("<success xmlns=\"") + kSaslNs + "\"" + beat + "/>";
}

std::string Failure() { return std::string("<failure xmlns=\"") + kSaslNs + "\"><not-authorized/></failure>"; }

std::string Pong(const std::string& id, const std::string& domain) {
  std::string safe;
  // The id comes from the client and goes into a quoted attribute, so characters other than
  // letters, digits and hyphens are dropped: a_1 comes back as a1.
  for (char c : id) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-') safe += c;
  }
  return "<iq type=\"result\" id=\"" + safe + "\" from=\"" + domain + "\"/>";
}

std::string EventMessage(const std::string& account, const std::string& domain, const EventSpec& event) {
  return "<message from=\"" + domain + "\" to=\"" + account + "@" + domain + "\"><event><items><item>" +
         Element("eventid", event.eventId) + "<data>" + Element("itemIDList", event.itemIds) +
         Element("path", event.path) + "</data></item></items></event></message>";
}

std::optional<std::string> CheckCredential(const std::string& base64, const std::string& domain,
                                           AccountTable& accounts) {
  const std::optional<std::string> text = Base64Decode(base64);
  if (!text || text->rfind("pc:", 0) != 0) return std::nullopt;
  const std::size_t at = text->find('@');
  // For pc:ann@d:t1, at is 6 and colon 8, which gives account ann, domain d and token t1. The
  // colon is searched from the @ on, so the token may contain colons itself. The prefix holds no
  // @, so at is at least 3 and at - 3 cannot wrap.
  const std::size_t colon = at == std::string::npos ? std::string::npos : text->find(':', at);
  if (colon == std::string::npos || text->compare(at + 1, colon - at - 1, domain) != 0) return std::nullopt;
  const std::string account = text->substr(3, at - 3);
  if (!accounts.FindByToken(account, text->substr(colon + 1))) return std::nullopt;
  return account;
}

}  // namespace emu::push
