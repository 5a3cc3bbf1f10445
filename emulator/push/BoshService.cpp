/*
 * Serves push clients over BOSH, with each request an XML body posted to "/". Serve opens a
 * session when there is no sid; otherwise the session and its request id must pass before the body
 * can authenticate or poll. Sessions, request ids, waiting events and settings live in the shared
 * PushHub, and BoshServer keeps only references. Refusals go out as bodies with HTTP status 200,
 * except for unparsable XML, which gets 400.
 */
#include "push/BoshService.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/ReplyForms.h"
#include "families/AccountWire.h"
#include "push/PushProtocol.h"

namespace emu::push {

namespace {

// A body element, written in pieces when the hub's settings split what the service sends.
Reply BodyReply(const PushHub::Settings& settings, const std::string& attributes, const std::string& content) {
  // Both strings go in as they are: attributes must begin with a blank, and content must be
  // well-formed XML already.
  std::string body = std::string("<body xmlns=\"") + kBoshNs + "\"" + attributes + ">" + content + "</body>";
  Reply reply = settings.splitBytes == 0
                    ? BytesReply(200, std::move(body))
                    : SourceReply(200, std::make_shared<PiecedSource>(std::move(body), settings.splitBytes,
                                                                      settings.splitGapMs));
  reply.contentType = "text/xml; charset=utf-8";
  return reply;
}

// A body element of size bytes (at least its tags), blanks inside, made as it is sent.
class FloodSource : public ReplySource {
 public:
  explicit FloodSource(std::uint64_t size)
      : head_(std::string("<body xmlns=\"") + kBoshNs + "\">"), tail_("</body>"),
        size_(std::max<std::uint64_t>(size, head_.size() + tail_.size())) {}

  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, char* buffer, std::size_t n) const override {
    // Each byte follows from its absolute offset, so ranges can be read in any order and a huge
    // body takes no memory. Callers must stay below size_. With size_ 1000, offsets 993 to 999
    // give the closing tag and those between the tags give blanks.
    const std::uint64_t tailAt = size_ - tail_.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t at = offset + i;
      buffer[i] = at < head_.size() ? head_[at] : at >= tailAt ? tail_[at - tailAt] : ' ';
    }
    return true;
  }

 private:
  std::string head_;
  std::string tail_;
  std::uint64_t size_;
};

class BoshServer {
 public:
  BoshServer(PushHub& hub, AccountTable& accounts) : hub_(hub), accounts_(accounts) {}

  Reply Serve(const Request& request);

 private:
  Reply Terminate(const char* condition) const;
  Reply CreateSession(const Request& request, std::uint64_t rid);
  Reply Authenticate(int id, const pugi::xml_node& auth, std::uint64_t rid);
  Reply Poll(int id, std::uint64_t rid);

  PushHub& hub_;
  AccountTable& accounts_;
};

Reply BoshServer::Serve(const Request& request) {
  pugi::xml_document doc;
  if (!doc.load_string(request.body.c_str())) return StatusReply(400);
  const pugi::xml_node body = doc.child("body");
  // pugixml returns an empty value for a missing attribute, so a missing rid reads as 0 and a
  // missing sid opens a session.
  const std::uint64_t rid = std::strtoull(body.attribute("rid").value(), nullptr, 10);
  const std::string sid = body.attribute("sid").value();
  if (sid.empty()) return CreateSession(request, rid);
  const std::optional<int> id = hub_.FindBosh(sid);
  if (!id) return Terminate("item-not-found");
  // Checked before the body is acted on, so a repeated request can neither authenticate nor take
  // events from the outbox.
  if (!hub_.TakeRid(*id, rid)) {
    hub_.Note(*id, "bad rid " + std::to_string(rid));
    return Terminate("item-not-found");
  }
  if (const pugi::xml_node auth = body.child("auth")) return Authenticate(*id, auth, rid);
  return Poll(*id, rid);
}

Reply BoshServer::Terminate(const char* condition) const {
  return BodyReply(hub_.Config(), std::string(" type=\"terminate\" condition=\"") + condition + "\"", {});
}

Reply BoshServer::CreateSession(const Request& request, std::uint64_t rid) {
  const std::string sid = RandomText(16);
  const int id = hub_.Open(PushHub::Kind::Bosh, request.scheme == "https", sid);
  // Records the opening rid, against which the session's next request is measured.
  hub_.TakeRid(id, rid);
  hub_.Note(id, "session " + std::to_string(rid));
  const PushHub::Settings settings = hub_.Config();
  // The wait is told in whole seconds, rounded down: 2500 ms becomes "2", while Poll waits the
  // full 2500.
  return BodyReply(settings, " sid=\"" + sid + "\" wait=\"" + std::to_string(settings.boshWaitMs / 1000) +
                       "\" requests=\"2\" hold=\"1\" from=\"" + settings.domain + "\"",
                   {});
}

Reply BoshServer::Authenticate(int id, const pugi::xml_node& auth, std::uint64_t rid) {
  hub_.Note(id, "auth " + std::to_string(rid));
  const PushHub::Settings settings = hub_.Config();
  const std::optional<std::string> account = CheckCredential(auth.text().get(), settings.domain, accounts_);
  // The session is not marked authenticated, so this attempt gives it no right to poll.
  if (!account) return BodyReply(settings, {}, Failure());
  hub_.SetAuthenticated(id, *account, auth.attribute("resource").value());
  return BodyReply(settings, {}, Success(settings.heartbeat));
}

Reply BoshServer::Poll(int id, std::uint64_t rid) {
  hub_.Note(id, "poll " + std::to_string(rid));
  if (!hub_.Authenticated(id)) return Terminate("not-authorized");
  // A pending flood goes first and leaves the outbox untouched, so waiting events are left for a
  // later poll.
  if (const std::uint64_t flood = hub_.TakeFlood(id)) {
    hub_.Note(id, "flood " + std::to_string(flood));
    Reply reply = SourceReply(200, std::make_shared<FloodSource>(flood));
    reply.contentType = "text/xml; charset=utf-8";
    return reply;
  }
  const std::string events = hub_.TakeOutbox(id, hub_.Config().boshWaitMs);
  // The settings are read again because they may have changed during the wait. If no events came,
  // the body is empty.
  return BodyReply(hub_.Config(), {}, events);
}

}  // namespace

void InstallBosh(FamilyContext& context, PushHub& hub) {
  // The handler shares ownership of the server, but the hub and the account table are held by
  // reference and must outlive the route.
  auto server = std::make_shared<BoshServer>(hub, context.accounts);
  context.registry.AddXmlOperation("/", "body", [server](const Request& request) { return server->Serve(request); });
}

}  // namespace emu::push
