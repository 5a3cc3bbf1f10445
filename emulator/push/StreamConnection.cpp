/*
 * Runs one client's stream on the calling thread, in rounds of reading, answering and sending
 * queued events. Bytes go from the channel through the StanzaReader to Handle, and answers and
 * events leave through Send, which applies the stall fault and the split settings. The hub keeps
 * the session's record and is asked again in each round, so faults and new settings take effect
 * while the connection is open.
 */
#include "push/StreamConnection.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "push/PushChannel.h"
#include "push/PushProtocol.h"
#include "push/StanzaReader.h"

namespace emu::push {

namespace {

// The hub's session lasts as long as this object, so whichever way ServeStream ends after creating
// it, the hub shows it closed.
class StreamSession {
 public:
  StreamSession(PushChannel& channel, PushHub& hub, AccountTable& accounts, bool tls)
      : channel_(channel), hub_(hub), accounts_(accounts), id_(hub.Open(PushHub::Kind::Stream, tls)) {}
  ~StreamSession() { hub_.Close(id_); }
  StreamSession(const StreamSession&) = delete;
  StreamSession& operator=(const StreamSession&) = delete;

  // False once the connection is to end.
  bool Step();

 private:
  bool Handle(const StanzaReader::Piece& piece);
  bool OnAuth(const std::string& text);
  bool Send(const std::string& text);

  PushChannel& channel_;
  PushHub& hub_;
  AccountTable& accounts_;
  const int id_;
  StanzaReader reader_;
};

bool StreamSession::Step() {
  if (hub_.DropAsked(id_)) return false;
  char buffer[4096];
  const int n = channel_.Read(buffer, sizeof buffer);
  if (n < 0) return false;
  std::vector<StanzaReader::Piece> pieces;
  // An n of 0 is an idle tick and not an end; the round goes on to the outbox.
  if (n > 0 && !reader_.Add(std::string_view(buffer, static_cast<std::size_t>(n)), pieces)) return false;
  for (const StanzaReader::Piece& piece : pieces) {
    if (!Handle(piece)) return false;
  }
  // Taken without waiting, as the read above has already paced the round: on an idle connection a
  // pushed event leaves after about one tick, 100 ms.
  const std::string events = hub_.Authenticated(id_) ? hub_.TakeOutbox(id_, 0) : std::string();
  return events.empty() || Send(events);
}

bool StreamSession::Handle(const StanzaReader::Piece& piece) {
  using Kind = StanzaReader::Piece::Kind;
  if (piece.kind == Kind::Header) {
    hub_.Note(id_, "header");
    return Send(StreamAnswer(hub_.Config().domain, id_));
  }
  if (piece.kind == Kind::End) {
    hub_.Note(id_, "end");
    // The result is not needed, as the connection ends either way.
    Send("</stream:stream>");
    return false;
  }
  // OnAuth notes just the word, so the credential stays out of the session's record.
  if (piece.name == "auth") return OnAuth(piece.text);
  pugi::xml_document doc;
  doc.load_string(piece.text.c_str());
  // pugixml's null nodes give empty strings, so a text that does not parse yields an empty id. An
  // iq with id 2 is noted as "iq 2" and answered; other elements are noted without an answer.
  const std::string id = doc.first_child().attribute("id").value();
  hub_.Note(id_, piece.name + (id.empty() ? "" : " " + id));
  return piece.name != "iq" || Send(Pong(id, hub_.Config().domain));
}

bool StreamSession::OnAuth(const std::string& text) {
  hub_.Note(id_, "auth");
  pugi::xml_document doc;
  doc.load_string(text.c_str());
  const pugi::xml_node auth = doc.child("auth");
  const PushHub::Settings settings = hub_.Config();
  const std::optional<std::string> account = CheckCredential(auth.text().get(), settings.domain, accounts_);
  // A refused credential leaves the connection open, so the client can try again.
  if (!account) return Send(Failure());
  // Authenticated once the answer is on its way: whoever sees the session so has its answer
  // in the client's socket.
  if (!Send(Success(settings.heartbeat))) return false;
  hub_.SetAuthenticated(id_, *account, auth.attribute("resource").value());
  return true;
}

// A stalled session answers nothing; its connection stays.
bool StreamSession::Send(const std::string& text) {
  if (hub_.Stalled(id_)) return true;
  const PushHub::Settings settings = hub_.Config();
  return channel_.Write(text, settings.splitBytes, settings.splitGapMs);
}

}  // namespace

void ServeStream(int fd, ssl_ctx_st* tls, PushHub& hub, AccountTable& accounts, plat::StopSignal& stop) {
  PushChannel channel(fd, tls);
  if (!channel.Accept()) return;
  // Created after the handshake, so a failed one leaves no session in the hub.
  StreamSession session(channel, hub, accounts, tls != nullptr);
  while (!stop.Requested() && !hub.Stopped() && session.Step()) {
  }
}

}  // namespace emu::push
