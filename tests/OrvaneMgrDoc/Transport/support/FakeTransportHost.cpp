/*
 * Plays the task manager for tests: task rows go to a real database store, while many other calls
 * add a line to one shared call list and return a fixed or preset answer. Some also keep the
 * record they were handed. lock_ guards these lists because calls may come from several threads,
 * and the getters return copies. Row writes are noted apart from the calls, by triggers inside the
 * store, which keeps them in order with the begin and end of their transactions.
 */
#include "FakeTransportHost.h"

#include <sqlite3.h>

#include <stdexcept>

#include "Database/CStatement.h"
#include "plat/Text.h"
#include "server/src/task/TaskInfo.h"

// home is declared before store, so the folder exists before the database is opened in it and
// outlives it on destruction.
FakeTransportHost::FakeTransportHost() {
  if (!store.OpenDB(home.File("user.db"))) throw std::runtime_error("user.db not opened");
}

bool FakeTransportHost::BeginRowWrites() {
  const bool begun = store.Begin(true);
  // Noted inside the transaction just begun, and not at all when it could not begin.
  if (begun && noting_) store.ExecSql("INSERT INTO ROW_WRITES VALUES ('begin')");
  return begun;
}

void FakeTransportHost::EndRowWrites() {
  // Goes in before the commit, so that the note belongs to the transaction it closes.
  if (noting_) store.ExecSql("INSERT INTO ROW_WRITES VALUES ('end')");
  store.Commit();
}

// Call it once per host, since creating the table again would fail. The triggers fire after an
// update, once per row: element 2 set to state 3 adds "element 2 3".
void FakeTransportHost::NoteRowWrites() {
  store.ExecSql(
      "CREATE TABLE ROW_WRITES (WHAT TEXT); "
      "CREATE TRIGGER NOTE_ITEM_WRITE AFTER UPDATE ON T_TASK_ITEM BEGIN INSERT INTO ROW_WRITES VALUES "
      "('item ' || NEW.TASK_STATE); END; "
      "CREATE TRIGGER NOTE_ELEMENT_WRITE AFTER UPDATE ON T_TASK_ELEMENT BEGIN INSERT INTO ROW_WRITES VALUES "
      "('element ' || NEW.TASKINDEX || ' ' || NEW.TASK_STATE); END");
  // Set last, so that a begin or end is noted only once the table is there.
  noting_ = true;
}

std::vector<std::string> FakeTransportHost::RowWrites() {
  std::vector<std::string> writes;
  // The rowid gives the order of insertion. The table exists only after NoteRowWrites.
  CStatement st(store, u"SELECT WHAT FROM ROW_WRITES ORDER BY rowid");
  while (st.Step() == SQLITE_ROW) writes.push_back(plat::ToUtf8(st.Text(0)));
  return writes;
}

// Takes lock_ itself, and the mutex is not recursive: a caller must have released it first, or it
// would deadlock. That is why the callers that also keep a record do so in a block of their own.
void FakeTransportHost::Record(std::wstring line) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back(std::move(line));
}

bool FakeTransportHost::OnTaskItemChanged(const TaskItemRecord& item) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    changed_.push_back(item);
  }
  Record(L"Changed " + std::to_wstring(item.TaskItemId) + L" " + std::to_wstring(item.State));
  return true;
}

bool FakeTransportHost::SetTaskItemStateInTable(int taskItemId, int state) {
  Record(L"TableState " + std::to_wstring(taskItemId) + L" " + std::to_wstring(state));
  return true;
}

bool FakeTransportHost::ReleaseRunningItem(int taskItemId) {
  Record(L"Release " + std::to_wstring(taskItemId));
  return true;
}

bool FakeTransportHost::PublishElementState(const TaskElementRecord& element) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    published_.push_back(element);
  }
  Record(L"Element " + element.Key() + L" " + std::to_wstring(element.State));
  return true;
}

bool FakeTransportHost::PublishItemPaused(const TaskItemRecord& item, bool batch) {
  Record(L"Paused " + std::to_wstring(item.TaskItemId) + (batch ? L" batch" : L""));
  return true;
}

bool FakeTransportHost::PublishItemResumed(const TaskItemRecord& item, bool batch) {
  Record(L"Resumed " + std::to_wstring(item.TaskItemId) + (batch ? L" batch" : L""));
  return true;
}

void FakeTransportHost::FlushPausedStates() { Record(L"FlushPaused"); }

void FakeTransportHost::FlushResumedStates() { Record(L"FlushResumed"); }

bool FakeTransportHost::DeleteTaskElementCache(const TaskElementRecord& element) {
  Record(L"DeleteCache " + element.Key());
  return true;
}

// parentId is only read here, so the caller's value stays as it was.
bool FakeTransportHost::DeleteCloudEntry(const std::wstring& idPath, std::wstring& parentId, bool folder,
                                         bool shared) {
  Record(L"DeleteCloud " + idPath + L" " + parentId + (folder ? L" folder" : L" file") + (shared ? L" shared" : L""));
  return deleteCloudResult;
}

bool FakeTransportHost::DropEmptyCloudCopy(const TaskElementRecord& element) {
  Record(L"DropEmpty " + element.ElementId);
  return false;
}

// A null request is refused and leaves no line. Otherwise the caller's pointer is cleared along
// with the record, so a second call with it returns false instead of freeing twice.
bool FakeTransportHost::DeleteTaskInfo(tagTaskInfo*& request) {
  if (request == nullptr) return false;
  delete request;
  request = nullptr;
  Record(L"DeleteTaskInfo");
  return true;
}

void FakeTransportHost::AddTimelineEntry(const TimelineEntry& entry) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    timeline_.push_back(entry);
  }
  Record(L"Timeline " + entry.Id);
}

bool FakeTransportHost::PublishNewElement(const TaskElementRecord& element) {
  Record(L"NewElement " + element.ElementId + L" " + element.ParentId);
  return true;
}

void FakeTransportHost::RefreshParentFolder(const TaskElementRecord& element) {
  Record(L"RefreshFolder " + element.ParentId);
}

// The question is recorded even when the file is unknown; etag and version are then left
// untouched. Folder "F" and id "9" are looked up as "F/9".
bool FakeTransportHost::QueryCloudFile(const std::wstring& folderId, const std::wstring& id, std::wstring& etag,
                                       std::wstring& version) {
  Record(L"QueryCloudFile " + folderId + L" " + id);
  std::lock_guard<std::mutex> hold(lock_);
  auto found = cloudFiles.find(folderId + L"/" + id);
  if (found == cloudFiles.end()) return false;
  etag = found->second.etag;
  version = found->second.version;
  return true;
}

bool FakeTransportHost::ReplaceToRealID(const std::wstring& parentId, const std::wstring& virtualId,
                                        const std::wstring& realId, bool shared) {
  Record(L"ReplaceId " + parentId + L" " + virtualId + L" " + realId + (shared ? L" shared" : L""));
  return replaceResult;
}

bool FakeTransportHost::AddMd5Task(Md5Task* task) {
  Record(L"AddMd5 " + (task ? task->strPath : std::wstring()));
  std::lock_guard<std::mutex> hold(lock_);
  // Made under the lock, so two threads adding their first files share one worker.
  if (!md5_) md5_ = std::make_unique<CMd5Calc>();
  return md5_->AddFile(task);
}

bool FakeTransportHost::CancelMd5Task(Md5Task* task) {
  Record(L"CancelMd5");
  CMd5Calc* worker = nullptr;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Only the pointer is fetched under the lock, so a cancel does not hold up threads that are
    // recording calls. The worker is not replaced once made, so the pointer stays good for the
    // life of the host. Without a worker the answer is false.
    worker = md5_.get();
  }
  return worker != nullptr && worker->CancelFile(task);
}

void FakeTransportHost::ReportSpaceChange(std::int64_t bytes, bool increase) {
  Record(L"Space " + std::to_wstring(bytes) + (increase ? L" +" : L" -"));
}

// A copy made under the lock can be read while other threads go on recording.
std::vector<std::wstring> FakeTransportHost::Calls() {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

std::vector<TaskItemRecord> FakeTransportHost::ChangedItems() {
  std::lock_guard<std::mutex> hold(lock_);
  return changed_;
}

std::vector<TaskElementRecord> FakeTransportHost::PublishedElements() {
  std::lock_guard<std::mutex> hold(lock_);
  return published_;
}

std::vector<TimelineEntry> FakeTransportHost::Timeline() {
  std::lock_guard<std::mutex> hold(lock_);
  return timeline_;
}
