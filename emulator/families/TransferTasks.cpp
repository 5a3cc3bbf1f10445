/*
 * Keeps upload tasks as rows of upload_task and their unfinished bodies as files under dir_, named
 * by task id and slot. OpenHeld readies a body for one request and hands over the running MD5 that
 * an earlier request left through KeepDigest, while SaveHeld records in the row how far the body
 * has come. Row, file and kept MD5 can disagree after a failed request, so OpenHeld brings them to
 * one byte count before more is written. Download tickets are separate rows that tie a random id
 * to an owner and a content.
 */
#include "families/TransferTasks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "families/PortalTools.h"

namespace emu::transfer {

namespace {

// FromRow reads these columns by position and Save binds its values in the same order, so a column
// added or moved here must change in both.
constexpr char kColumns[] = "id, slot, owner, delta, parent, name, content, size, digest, received, done";

// A value of another type, NULL included, reads as 0; Text likewise gives an empty string.
std::int64_t Int(const SqlValue& value) {
  const auto* number = std::get_if<std::int64_t>(&value);
  return number ? *number : 0;
}

std::string Text(const SqlValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  return text ? *text : std::string();
}

UploadTask FromRow(const SqlRow& row) {
  return {Text(row[0]), Int(row[1]), Text(row[2]),  Int(row[3]) != 0, Text(row[4]), Text(row[5]),
          Text(row[6]), Int(row[7]), Text(row[8]),  Int(row[9]),      Int(row[10]) != 0};
}

// Task ids go into paths: hexadecimal only.
bool IsTaskId(const std::string& id) {
  return !id.empty() && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

int Select(Store& store, const char* where, const std::string& key, std::vector<UploadTask>* tasks) {
  std::vector<SqlRow> rows;
  int rc = store.Query(std::string("SELECT ") + kColumns + " FROM upload_task WHERE " + where + " ORDER BY rowid",
                       {key}, &rows);
  for (const SqlRow& row : rows) tasks->push_back(FromRow(row));
  return rc;
}

}  // namespace

// The source's fd becomes -1, so just one of the two destructors closes the descriptor.
HeldBody::HeldBody(HeldBody&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      path(std::move(other.path)),
      bytes(other.bytes),
      digest(std::move(other.digest)) {}

HeldBody::~HeldBody() {
  if (fd >= 0) ::close(fd);
}

void UploadTasks::AddSchema(Store& store) {
  store.AddSchema(kFamily, {
      "CREATE TABLE upload_task (id TEXT NOT NULL, slot INTEGER NOT NULL, owner TEXT NOT NULL,"
      " delta INTEGER NOT NULL, parent TEXT NOT NULL, name TEXT NOT NULL, content TEXT NOT NULL,"
      " size INTEGER NOT NULL, digest TEXT NOT NULL, received INTEGER NOT NULL, done INTEGER NOT NULL,"
      " PRIMARY KEY (id, slot));"
      "CREATE TABLE download_ticket (ticket TEXT PRIMARY KEY, owner TEXT NOT NULL, content TEXT NOT NULL)",
  });
}

std::string UploadTasks::NewId() { return portal::RandomHex(16); }

int UploadTasks::Find(const std::string& id, const std::string& name, std::optional<UploadTask>* task) {
  std::vector<UploadTask> tasks;
  int rc = ForTask(id, &tasks);
  for (UploadTask& t : tasks) {
    // Matches the stored name or the form HeaderAsServed gives it. No match leaves the caller's
    // task as it was, and with several matches the one with the highest rowid wins.
    if (t.name == name || portal::HeaderAsServed(t.name) == name) task->emplace(std::move(t));
  }
  return rc;
}

int UploadTasks::ForTask(const std::string& id, std::vector<UploadTask>* tasks) {
  return Select(store_, "id = ?", id, tasks);
}

int UploadTasks::ForOwner(const std::string& owner, std::vector<UploadTask>* tasks) {
  return Select(store_, "owner = ?", owner, tasks);
}

int UploadTasks::SaveHeld(const UploadTask& task, std::int64_t held) {
  // The done = 0 condition keeps a late count from overwriting a finished row.
  return store_.Exec("UPDATE upload_task SET received = ? WHERE id = ? AND slot = ? AND done = 0",
                     {held, task.id, task.slot});
}

int UploadTasks::Save(const UploadTask& t) {
  return store_.Exec(std::string("INSERT OR REPLACE INTO upload_task (") + kColumns +
                         ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {t.id, t.slot, t.owner, std::int64_t{t.delta}, t.parent, t.name, t.content, t.size, t.digest,
                      t.received, std::int64_t{t.done}});
}

void UploadTasks::DropBody(const UploadTask& task) {
  std::lock_guard hold(bodyLock_);
  // The kept MD5 goes together with the file; left behind, it would describe bytes that a new body
  // under the same key does not have.
  digests_.erase(ClaimKey(task));
  if (IsTaskId(task.id)) std::remove(BodyPath(task).c_str());
}

int UploadTasks::Remove(const UploadTask& task) {
  DropBody(task);
  return store_.Exec("DELETE FROM upload_task WHERE id = ? AND slot = ?", {task.id, task.slot});
}

std::string UploadTasks::BodyPath(const UploadTask& task) const {
  return dir_ + "/" + task.id + "." + std::to_string(task.slot);
}

std::string UploadTasks::ClaimKey(const UploadTask& task) { return task.id + "." + std::to_string(task.slot); }

int UploadTasks::OpenHeld(const UploadTask& task, HeldBody* body) {
  if (!IsTaskId(task.id)) return EINVAL;
  body->path = BodyPath(task);
  Digest kept;
  {
    std::lock_guard hold(bodyLock_);
    if (::mkdir(dir_.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    body->fd = ::open(body->path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (body->fd < 0) return errno;
    if (auto it = digests_.find(ClaimKey(task)); it != digests_.end()) {
      // The MD5 is moved out, not copied: a request that fails before KeepDigest leaves none, and
      // the next one reads the file again.
      kept = std::move(it->second);
      digests_.erase(it);
    }
  }
  struct stat status {};
  if (::fstat(body->fd, &status) != 0) return errno;
  // The smaller count wins. With 500 bytes received, a file of 700 is cut to 500, while a file of
  // 300 stays at 300 and the request goes on from there.
  body->bytes = std::min<std::int64_t>(status.st_size, task.received);
  if (::ftruncate(body->fd, body->bytes) != 0) return errno;
  // An MD5 kept over 500 bytes is of no use for a body of 300, as a running digest cannot be wound
  // back.
  if (kept.md5 && kept.bytes == body->bytes) {
    body->digest = std::move(kept.md5);
    return 0;
  }
  body->digest = std::make_unique<Md5Stream>();
  return body->digest->AddFile(body->fd) ? 0 : EIO;
}

void UploadTasks::KeepDigest(const UploadTask& task, std::int64_t bytes, std::unique_ptr<Md5Stream> digest) {
  std::lock_guard hold(bodyLock_);
  digests_[ClaimKey(task)] = {bytes, std::move(digest)};
}

int UploadTasks::AddTicket(const std::string& owner, const std::string& content, std::string* ticket) {
  *ticket = NewId();
  return store_.Exec("INSERT INTO download_ticket (ticket, owner, content) VALUES (?, ?, ?)", {*ticket, owner, content});
}

std::string UploadTasks::TicketOwner(const std::string& ticket, const std::string& content) {
  std::vector<SqlRow> rows;
  // A failed query gives the same empty owner as an unknown ticket.
  if (store_.Query("SELECT owner FROM download_ticket WHERE ticket = ? AND content = ?", {ticket, content}, &rows) ||
      rows.empty()) {
    return {};
  }
  return Text(rows.front()[0]);
}

}  // namespace emu::transfer
