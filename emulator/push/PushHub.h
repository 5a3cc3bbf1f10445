#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace emu {

// The push service's shared state: its settings, the sessions of both transports (the XMPP
// stream and BOSH) with what each received, and the stanzas waiting to go out to each. Any
// thread; its one lock is taken alone, never around I/O or the store.
class PushHub {
 public:
  struct Settings {
    std::string domain = "push.orvane.example";
    int heartbeat = 300;         // seconds, in the success answer; below 0: no attribute
    int boshWaitMs = 30000;      // how long a poll without events is held open
    std::size_t splitBytes = 0;  // stream writes and BOSH answers cut into pieces (0: whole)
    int splitGapMs = 10;         // the pause between two pieces
  };

  enum class Kind { Stream, Bosh };

  PushHub() = default;
  PushHub(const PushHub&) = delete;
  PushHub& operator=(const PushHub&) = delete;

  Settings Config() const;
  void Configure(const std::function<void(Settings&)>& change);

  // A new session; its id. sid: a BOSH session's id.
  int Open(Kind kind, bool tls, const std::string& sid = {});
  void Close(int id);
  // Adds to what the session received ("header", "auth", "ping 2", "poll 7", ...).
  void Note(int id, const std::string& what);
  void SetAuthenticated(int id, const std::string& account, const std::string& resource);
  bool Authenticated(int id) const;
  // The open BOSH session of sid.
  std::optional<int> FindBosh(const std::string& sid) const;
  // Takes the request id of a BOSH request: false unless it is above the last one taken.
  bool TakeRid(int id, std::uint64_t rid);

  // Queues stanzas (one text, written in one piece) for every authenticated open session of
  // the account; how many sessions it reached.
  int Push(const std::string& account, const std::string& stanzas);
  // What waits for the session, once something does or ms have passed (or the hub
  // stopped); empty when nothing came.
  std::string TakeOutbox(int id, int ms);
  // Faults on the sessions open now; how many. Stalled ones answer nothing more and send no
  // events (a stalled BOSH session holds each poll for the whole wait and answers it
  // empty); dropped streams are closed by their connection, dropped BOSH sessions end (a
  // held poll is answered at once, the next request with "terminate").
  int StallSessions();
  int DropSessions();
  // The sessions open now answer their next BOSH poll with a body of that many bytes; how
  // many. TakeFlood gives a session's size once (0: none asked).
  int FloodSessions(std::uint64_t bytes);
  std::uint64_t TakeFlood(int id);
  bool Stalled(int id) const;
  bool DropAsked(int id) const;

  // The sessions as a JSON array: id, kind, tls, account, resource, authenticated, open,
  // received.
  std::string SessionsJson() const;

  // Ends every wait, now and later.
  void Stop();
  bool Stopped() const;

 private:
  struct Session {
    Kind kind = Kind::Stream;
    bool tls = false;
    std::string sid;
    std::string account;
    std::string resource;
    bool authed = false;
    bool open = true;
    bool stalled = false;
    bool dropAsked = false;
    std::uint64_t floodBytes = 0;
    std::uint64_t lastRid = 0;
    std::vector<std::string> received;
    std::deque<std::string> outbox;
  };

  int MarkSessions(const std::function<void(Session&)>& mark);
  const Session* Find(int id) const;

  mutable std::mutex lock_;
  std::condition_variable changed_;
  Settings settings_;
  std::map<int, Session> sessions_;
  int nextId_ = 1;
  bool stopped_ = false;
};

}  // namespace emu
