/*
 * Keeps the push sessions in one map where threads meet: the hooks queue stanzas and set fault
 * marks, and the transports collect them by session id. Public methods hold the lock while they
 * touch the state and return copies, so no reference to a session leaves the hub. Changes that can
 * end a wait notify the condition variable after the lock is released, which wakes the waiters in
 * TakeOutbox. A closed session stays in the map with its record, so SessionsJson still lists it.
 */
#include "push/PushHub.h"

#include <json/json.h>

#include <chrono>

namespace emu {

PushHub::Settings PushHub::Config() const {
  std::lock_guard hold(lock_);
  return settings_;
}

// Runs change with the lock held, so change must not call back into the hub: the mutex is not
// recursive and the thread would block on itself.
void PushHub::Configure(const std::function<void(Settings&)>& change) {
  std::lock_guard hold(lock_);
  change(settings_);
}

int PushHub::Open(Kind kind, bool tls, const std::string& sid) {
  std::lock_guard hold(lock_);
  // The index operator creates the entry, as nextId_ has not been used yet; the first session gets
  // id 1.
  Session& session = sessions_[nextId_];
  session.kind = kind;
  session.tls = tls;
  session.sid = sid;
  return nextId_++;
}

void PushHub::Close(int id) {
  {
    std::lock_guard hold(lock_);
    auto it = sessions_.find(id);
    if (it != sessions_.end()) it->second.open = false;
  }
  changed_.notify_all();
}

void PushHub::Note(int id, const std::string& what) {
  std::lock_guard hold(lock_);
  auto it = sessions_.find(id);
  if (it != sessions_.end()) it->second.received.push_back(what);
}

void PushHub::SetAuthenticated(int id, const std::string& account, const std::string& resource) {
  std::lock_guard hold(lock_);
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  it->second.authed = true;
  it->second.account = account;
  it->second.resource = resource;
}

bool PushHub::Authenticated(int id) const {
  std::lock_guard hold(lock_);
  const Session* session = Find(id);
  return session != nullptr && session->authed;
}

std::optional<int> PushHub::FindBosh(const std::string& sid) const {
  std::lock_guard hold(lock_);
  for (const auto& [id, session] : sessions_) {
    if (session.kind == Kind::Bosh && session.open && session.sid == sid) return id;
  }
  return std::nullopt;
}

// Request ids must rise but may skip: after 5, another 5 or a 4 is refused and a 7 is taken.
// lastRid starts at 0, so a rid of 0 is refused too. Test and update share one lock, so two
// requests with the same rid cannot both pass.
bool PushHub::TakeRid(int id, std::uint64_t rid) {
  std::lock_guard hold(lock_);
  auto it = sessions_.find(id);
  if (it == sessions_.end() || rid <= it->second.lastRid) return false;
  it->second.lastRid = rid;
  return true;
}

int PushHub::Push(const std::string& account, const std::string& stanzas) {
  int reached = 0;
  {
    std::lock_guard hold(lock_);
    for (auto& [id, session] : sessions_) {
      if (!session.open || !session.authed || session.account != account) continue;
      session.outbox.push_back(stanzas);
      ++reached;
    }
  }
  changed_.notify_all();
  return reached;
}

std::string PushHub::TakeOutbox(int id, int ms) {
  std::unique_lock hold(lock_);
  auto ready = [&] {
    const Session* session = Find(id);
    // Stanzas queued for a stalled session do not end the wait, which then lasts the full ms
    // unless the session is closed or the hub stopped.
    return stopped_ || session == nullptr || !session->open || (!session->outbox.empty() && !session->stalled);
  };
  // wait_for tests ready before it sleeps, so stanzas queued earlier are returned at once. With ms
  // 0 the caller just collects what is there.
  if (ms > 0) changed_.wait_for(hold, std::chrono::milliseconds(ms), ready);
  auto it = sessions_.find(id);
  // A stalled session's outbox is left as it is, not cleared.
  if (it == sessions_.end() || it->second.stalled) return {};
  std::string out;
  for (const std::string& stanzas : it->second.outbox) out += stanzas;
  it->second.outbox.clear();
  return out;
}

// mark runs under the lock, on open sessions of both kinds. The notify afterwards lets a held poll
// see that mark has closed its session.
int PushHub::MarkSessions(const std::function<void(Session&)>& mark) {
  int marked = 0;
  {
    std::lock_guard hold(lock_);
    for (auto& [id, session] : sessions_) {
      if (!session.open) continue;
      mark(session);
      ++marked;
    }
  }
  changed_.notify_all();
  return marked;
}

int PushHub::StallSessions() {
  return MarkSessions([](Session& session) { session.stalled = true; });
}

// A stream is closed by its connection's thread; a BOSH session ends here.
int PushHub::DropSessions() {
  return MarkSessions([](Session& session) {
    // The stream still counts as open until its thread sees the mark in Step and closes the
    // session, so a second drop before that counts it again.
    if (session.kind == Kind::Stream) session.dropAsked = true;
    else session.open = false;
  });
}

int PushHub::FloodSessions(std::uint64_t bytes) {
  return MarkSessions([bytes](Session& session) { session.floodBytes = bytes; });
}

std::uint64_t PushHub::TakeFlood(int id) {
  std::lock_guard hold(lock_);
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return 0;
  const std::uint64_t bytes = it->second.floodBytes;
  // Cleared under the same lock as the read, so one flood request yields its size once.
  it->second.floodBytes = 0;
  return bytes;
}

bool PushHub::Stalled(int id) const {
  std::lock_guard hold(lock_);
  const Session* session = Find(id);
  return session != nullptr && session->stalled;
}

bool PushHub::DropAsked(int id) const {
  std::lock_guard hold(lock_);
  const Session* session = Find(id);
  return session != nullptr && session->dropAsked;
}

std::string PushHub::SessionsJson() const {
  Json::Value list(Json::arrayValue);
  {
    std::lock_guard hold(lock_);
    for (const auto& [id, session] : sessions_) {
      Json::Value entry;
      entry["id"] = id;
      entry["kind"] = session.kind == Kind::Stream ? "stream" : "bosh";
      entry["tls"] = session.tls;
      entry["account"] = session.account;
      entry["resource"] = session.resource;
      entry["authenticated"] = session.authed;
      entry["open"] = session.open;
      Json::Value received(Json::arrayValue);
      for (const std::string& what : session.received) received.append(what);
      entry["received"] = received;
      list.append(entry);
    }
  }
  // Writing the text needs no lock, as list holds copies. The empty indentation puts the JSON on
  // one line; with no sessions it is [].
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, list);
}

void PushHub::Stop() {
  {
    std::lock_guard hold(lock_);
    stopped_ = true;
  }
  changed_.notify_all();
}

bool PushHub::Stopped() const {
  std::lock_guard hold(lock_);
  return stopped_;
}

// The caller must hold lock_ and may use the pointer only while it does.
const PushHub::Session* PushHub::Find(int id) const {
  auto it = sessions_.find(id);
  return it == sessions_.end() ? nullptr : &it->second;
}

}  // namespace emu
