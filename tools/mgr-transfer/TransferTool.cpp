/*
 * Turns a command line into one action on the account's queue. Run matches the command, signs in,
 * makes the cloud disk for the account and calls the handler with the remaining arguments. Upload
 * and download check both paths first and then queue a request; pause, resume and delete start the
 * engine without transfers and act through its manager; run works the queue, and list only reads
 * user.db. Handlers return exit statuses, so a nonzero result from a helper has already been
 * reported and is passed on as it is.
 */
#include "TransferTool.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <system_error>

#include "CloudTool.h"
#include "CmdManager/TaskEvent.h"
#include "Database/CUserDB.h"
#include "ItemLines.h"
#include "PollUntil.h"
#include "QueueRun.h"
#include "Transport/Records/TaskRows.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "plat/Text.h"

// The numbers are the least and the greatest count of arguments after the command's name; the
// handlers index args up to that count without a check of their own.
const TransferTool::Command TransferTool::kCommands[] = {
    {"upload", 2, 2, &TransferTool::Upload}, {"download", 2, 2, &TransferTool::Download},
    {"run", 0, 0, &TransferTool::RunQueue},  {"list", 0, 0, &TransferTool::List},
    {"pause", 1, 1, &TransferTool::Pause},   {"resume", 1, 1, &TransferTool::Resume},
    {"delete", 1, 1, &TransferTool::Delete},
};

namespace {

constexpr plat::DWORD kQueueWaitMs = 120000;
constexpr plat::DWORD kCommandWaitMs = 5000;
constexpr char kAll[] = "all";

// The absolute, normal form of a local path without a trailing "/"; empty when it cannot
// be made.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  // Normalising keeps a trailing "/": "/tmp/x/../a/" becomes "/tmp/a/", which the loop below cuts
  // to "/tmp/a". The size test there leaves a lone "/" whole.
  std::string text = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error) return {};
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a folder counts as a folder.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A positive decimal id; 0 for anything else.
int ParseId(const std::string& text) {
  // Nine digits give at most 999999999, which fits an int, so stoi cannot overflow. Signs and
  // spaces are turned away, and "0" or "000" comes out as 0, the same as a bad text.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(text);
}

}  // namespace

TransferTool::TransferTool(std::ostream& out, std::ostream& err, StopSignals& signals)
    : out_(out), err_(err), signals_(signals) {}

int TransferTool::Run(const Args& args) {
  const Command* command = MatchCommand(args, kCommands);
  if (command == nullptr) return Usage();
  if (int rc = session_.SignIn(args[0], args[1])) return Failed(rc);
  // Made only now because the account's name, as the server wrote it, is known after the sign-in.
  disk_ = std::make_unique<CloudDisk>(session_.Account());
  return (this->*command->run)(CommandArgs(args));
}

int TransferTool::Usage() {
  err_ << kTransferUsage;
  return 2;
}

int TransferTool::Refuse(const std::string& what, const char* why) {
  // An empty path is shown as "/", so that the message still names something.
  err_ << "mgr-transfer: " << (what.empty() ? std::string("/") : what) << ": " << why << "\n";
  return 1;
}

int TransferTool::ListingFailed(int code) {
  err_ << "mgr-transfer: listing failed with result " << code << "\n";
  return ExitStatus(code);
}

int TransferTool::Failed(int code) {
  // The session has gathered its reasons in Err, so they are written in one go here.
  err_ << session_.Err();
  return ExitStatus(code);
}

int TransferTool::Start(TransferSession::Mode mode) {
  const int rc = session_.Start(mode);
  // Translates the session's code to an exit status, which the handlers can return unchanged.
  return rc == 0 ? 0 : Failed(rc);
}

void TransferTool::PrintItem(const TaskItemRecord& item) { out_ << ItemLine(ItemView::Of(item)) << std::flush; }

int TransferTool::FindCloud(const std::string& path, CloudEntry* entry) {
  bool found = false;
  if (int rc = disk_->Resolve(path, entry, &found)) return ListingFailed(rc);
  return found ? 0 : Refuse(path, "no such file or folder");
}

int TransferTool::QueueRequest(std::unique_ptr<TaskEvent> event) {
  if (int rc = Start(TransferSession::Mode::Queue)) return rc;
  int id = 0;
  if (int rc = session_.Queue(std::move(event), &id, kQueueWaitMs)) return Failed(rc);
  TaskItemRecord item;
  // The request has succeeded by now; a record that cannot be found only leaves out the line, and
  // the status stays 0.
  if (session_.FindItem(id, &item)) PrintItem(item);
  return 0;
}

int TransferTool::Upload(const Args& args) {
  const std::string local = AbsolutePath(args[0]);
  const bool folder = IsFolder(local);
  // The local path is checked before any cloud call, and both paths before QueueRequest, so a
  // refused upload neither takes the queue's lock nor starts the engine.
  if (local.empty() || local == "/" || (!folder && !IsFile(local)) || ::access(local.c_str(), R_OK) != 0) {
    return Refuse(args[0], "cannot be read");
  }
  CloudEntry target;
  if (int rc = FindCloud(args[1], &target)) return rc;
  if (!target.folder) return Refuse(args[1], "not a folder");
  auto event = std::make_unique<TaskEvent>();
  event->Upload = 1;
  event->desPath = target.id;
  // One more than the number of names in the cloud path: "a/b" has two names and gives 3.
  event->desLevel = static_cast<int>(PathNames(args[1]).size()) + 1;
  TaskEventEntry entry;
  entry.localPath = plat::FromUtf8(local);
  (folder ? event->dirList : event->fileList).push_back(entry);
  return QueueRequest(std::move(event));
}

int TransferTool::Download(const Args& args) {
  const std::string local = AbsolutePath(args[1]);
  // Creating entries in a folder needs the right to search it as well as to write it, hence both
  // bits.
  if (local.empty() || !IsFolder(local) || ::access(local.c_str(), W_OK | X_OK) != 0) {
    return Refuse(args[1], "not a folder that can be written");
  }
  CloudEntry source;
  if (int rc = FindCloud(args[0], &source)) return rc;
  // Compared by id, so every spelling of the path that resolves to the root is caught.
  if (source.id == CloudDisk::Root().id) return Refuse(args[0], "the root is downloaded folder by folder");
  CloudEntry parent;
  std::wstring name;
  bool found = false;
  // The request carries the parent folder's id beside the source's own, and FindCloud yields only
  // the source.
  if (int rc = disk_->ResolveParent(args[0], &parent, &name, &found)) return ListingFailed(rc);
  auto event = std::make_unique<TaskEvent>();
  event->Upload = 0;
  event->desPath = plat::FromUtf8(local);
  TaskEventEntry entry;
  entry.id = source.id;
  entry.parentId = parent.id;
  entry.name = source.name;
  // The listing gives the size as text; text that does not begin with a number becomes 0.
  entry.size = std::wcstoll(source.size.c_str(), nullptr, 10);
  entry.digest = source.digest;
  (source.folder ? event->dirList : event->fileList).push_back(entry);
  return QueueRequest(std::move(event));
}

int TransferTool::RunQueue(const Args&) {
  if (int rc = Start(TransferSession::Mode::Run)) return rc;
  // Work also stops the engine, so its status can be returned directly.
  return QueueRun(session_, signals_, out_).Work();
}

int TransferTool::List(const Args&) {
  // Opens the store without the queue's lock and without an engine, so listing works while another
  // process transfers; the lines show what is stored at that moment.
  if (int rc = session_.OpenStore()) return Failed(rc);
  std::vector<tagTaskItemInfo> rows;
  if (!static_cast<ITaskItemT&>(session_.UserStore()).GetAll(rows)) return Refuse("user.db", "cannot be read");
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.TASK_ITEM_ID < b.TASK_ITEM_ID; });
  for (const tagTaskItemInfo& row : rows) {
    out_ << ItemLine(ItemView::Of(row));
    // Failures are looked up for the two failed states only; other items get their single line.
    if (row.TASK_STATE == TASK_STATE_FAILED_RETRY || row.TASK_STATE == TASK_STATE_FAILED) PrintFailures(row.TASK_ITEM_ID);
  }
  return 0;
}

void TransferTool::PrintFailures(int taskItemId) {
  std::vector<tagTaskElementInfo> failed;
  // Only the item's id is filled in, as the key of the query; when the query fails, the item's own
  // line stands alone.
  tagTaskElementInfo wanted;
  wanted.TASK_ITEM_ID = taskItemId;
  if (!static_cast<ITaskElementT&>(session_.UserStore()).GetFailedByTaskItem(failed, wanted)) return;
  for (const tagTaskElementInfo& row : failed) out_ << FailureLine({row.ELEMENT_PATH + row.ELEMENT_NAME, row.FAIL_DESCRIPTION});
}

int TransferTool::FindItem(const std::string& text, TaskItemRecord* item) {
  const int id = ParseId(text);
  if (id == 0) return Usage();
  // The manager is asked first; an item it has no record of can still have a row in user.db, which
  // is then converted to the same record type.
  if (session_.FindItem(id, item)) return 0;
  tagTaskItemInfo row;
  row.TASK_ITEM_ID = id;
  if (!static_cast<ITaskItemT&>(session_.UserStore()).GetById(row)) return Refuse(text, "no such item");
  RowToItem(row, *item);
  return 0;
}

int TransferTool::Pause(const Args& args) {
  // Checked before Start, so a mistyped id costs neither the lock nor the wait for the restore.
  if (args[0] != kAll && ParseId(args[0]) == 0) return Usage();
  if (int rc = Start(TransferSession::Mode::Queue)) return rc;
  CTransportManager& manager = session_.Manager();
  // With the second argument true the call is for all items, and the record passed is just a blank
  // one.
  if (args[0] == kAll) return manager.PauseTaskItem(TaskItemRecord(), true) ? 0 : Refuse(args[0], "not paused");
  TaskItemRecord item;
  if (int rc = FindItem(args[0], &item)) return rc;
  // An item that is already paused counts as success and the manager is not asked.
  if (item.State != TASK_STATE_PAUSED && !manager.PauseTaskItem(item, false)) {
    return Refuse(args[0], "neither waiting nor running");
  }
  // item is a copy from before the pause, so it is fetched again for the line to show the new
  // state.
  if (session_.FindItem(item.TaskItemId, &item)) PrintItem(item);
  return 0;
}

int TransferTool::Resume(const Args& args) {
  if (args[0] != kAll && ParseId(args[0]) == 0) return Usage();
  if (int rc = Start(TransferSession::Mode::Queue)) return rc;
  CTransportManager& manager = session_.Manager();
  if (args[0] == kAll) return manager.ResumeTaskItem(TaskItemRecord(), true) ? 0 : Refuse(args[0], "not resumed");
  TaskItemRecord item;
  if (int rc = FindItem(args[0], &item)) return rc;
  // Start has already let interrupted items wait again, so one that was running when the last
  // process ended arrives here as waiting and needs nothing more.
  bool resumed = item.State == TASK_STATE_WAITING;
  if (item.State == TASK_STATE_FAILED_RETRY || item.State == TASK_STATE_FAILED) {
    // Failed items go through the retry, by id; ResumeTaskItem is used for paused ones only. In
    // any other state, such as done, resumed stays false and the command is refused.
    resumed = manager.RetryTaskItem(item.TaskItemId);
  } else if (item.State == TASK_STATE_PAUSED) {
    // A restored item enters the table just before the paused queue.
    resumed = PollUntil(session_.Clock(), [&] { return manager.ResumeTaskItem(item, false); }, kCommandWaitMs);
  }
  if (!resumed) return Refuse(args[0], "neither paused nor failed");
  if (session_.FindItem(item.TaskItemId, &item)) PrintItem(item);
  return 0;
}

int TransferTool::Delete(const Args& args) {
  // "all" is not a number and so ends in the usage text: items are deleted one at a time.
  if (ParseId(args[0]) == 0) return Usage();
  if (int rc = Start(TransferSession::Mode::Queue)) return rc;
  TaskItemRecord item;
  // Through FindItem's second source, an item known only from its row in user.db reaches
  // DelTaskItem too.
  if (int rc = FindItem(args[0], &item)) return rc;
  if (!session_.Manager().DelTaskItem(item)) return Refuse(args[0], "not deleted");
  return 0;
}
