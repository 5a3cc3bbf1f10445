#include "families/TransferTasks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/Md5Stream.h"
#include "families/PortalTools.h"

namespace emu::transfer {

namespace {

constexpr char kColumns[] = "id, slot, owner, delta, parent, name, content, size, digest, received, done";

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

// The file becomes its first offset bytes followed by bytes; ERANGE when it is shorter.
int Place(int fd, std::int64_t offset, const BodyView& bytes) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return errno;
  if (status.st_size < offset) return ERANGE;
  if (::ftruncate(fd, offset) != 0) return errno;
  return bytes.WriteTo(fd, static_cast<std::uint64_t>(offset));
}

int Select(Store& store, const char* where, const std::string& key, std::vector<UploadTask>* tasks) {
  std::vector<SqlRow> rows;
  int rc = store.Query(std::string("SELECT ") + kColumns + " FROM upload_task WHERE " + where + " ORDER BY rowid",
                       {key}, &rows);
  for (const SqlRow& row : rows) tasks->push_back(FromRow(row));
  return rc;
}

}  // namespace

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

int UploadTasks::Save(const UploadTask& t) {
  return store_.Exec(std::string("INSERT OR REPLACE INTO upload_task (") + kColumns +
                         ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {t.id, t.slot, t.owner, std::int64_t{t.delta}, t.parent, t.name, t.content, t.size, t.digest,
                      t.received, std::int64_t{t.done}});
}

void UploadTasks::DropBody(const UploadTask& task) {
  std::lock_guard hold(bodyLock_);
  if (IsTaskId(task.id)) std::remove(BodyPath(task).c_str());
}

int UploadTasks::Remove(const UploadTask& task) {
  DropBody(task);
  return store_.Exec("DELETE FROM upload_task WHERE id = ? AND slot = ?", {task.id, task.slot});
}

std::string UploadTasks::BodyPath(const UploadTask& task) const {
  return dir_ + "/" + task.id + "." + std::to_string(task.slot);
}

int UploadTasks::WriteBody(const UploadTask& task, std::int64_t offset, const BodyView& bytes, std::int64_t* held) {
  if (!IsTaskId(task.id)) return EINVAL;
  std::lock_guard hold(bodyLock_);
  if (::mkdir(dir_.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  const int fd = ::open(BodyPath(task).c_str(), O_RDWR | O_CLOEXEC | (offset == 0 ? O_CREAT : 0), 0600);
  if (fd < 0) return errno == ENOENT ? ERANGE : errno;
  int rc = Place(fd, offset, bytes);
  if (::close(fd) != 0 && rc == 0) rc = errno;
  if (rc == 0) *held = offset + static_cast<std::int64_t>(bytes.Size());
  return rc;
}

int UploadTasks::HeldBody(const UploadTask& task, disk::BodyOnDisk* body) {
  if (!IsTaskId(task.id)) return EINVAL;
  std::lock_guard hold(bodyLock_);
  const int fd = ::open(BodyPath(task).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat status {};
  int rc = ::fstat(fd, &status) == 0 ? 0 : errno;
  body->path = BodyPath(task);
  body->size = status.st_size;
  body->md5 = rc ? std::string() : Md5OfFile(fd);
  ::close(fd);
  return rc ? rc : body->md5.empty() ? EIO : 0;
}

int UploadTasks::AddTicket(const std::string& owner, const std::string& content, std::string* ticket) {
  *ticket = NewId();
  return store_.Exec("INSERT INTO download_ticket (ticket, owner, content) VALUES (?, ?, ?)", {*ticket, owner, content});
}

std::string UploadTasks::TicketOwner(const std::string& ticket, const std::string& content) {
  std::vector<SqlRow> rows;
  if (store_.Query("SELECT owner FROM download_ticket WHERE ticket = ? AND content = ?", {ticket, content}, &rows) ||
      rows.empty()) {
    return {};
  }
  return Text(rows.front()[0]);
}

}  // namespace emu::transfer
