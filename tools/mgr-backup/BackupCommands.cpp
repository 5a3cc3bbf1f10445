/*
 * Carries out folder commands by message and answer: a command posts a record to the engine's
 * thread, then blocks on the notice board until a notice with the expected message and the same
 * path turns up, and turns its code into a text line and an exit status. Listing posts nothing: it
 * reads the database and lays the processor's live view over it. The two frame functions at the
 * end pack string lists for the local channel, with a NUL after each field.
 */
#include "BackupCommands.h"

#include "Database/Backup/CBackupDB.h"
#include "Engine/CBackupEngine.h"
#include "NoticeBoard.h"
#include "Records/BackupDirRequest.h"
#include "Records/BackupMessages.h"
#include "Records/DirState.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"

namespace {

constexpr plat::DWORD kAnswerWaitMs = 180000;
constexpr int kNotFound = 1;

const char* StateName(int state) {
  static constexpr const char* kNames[] = {"new",    "backing-up", "done",       "failed",
                                           "paused", "cancelling", "cloud-scan", "local-scan"};
  // The state's number indexes the table, so the names must stay in that order: 2 gives "done",
  // while -1 or 8 gives "unknown".
  return state >= 0 && state < 8 ? kNames[state] : "unknown";
}

std::string BindText(int code) {
  switch (code) {
    case 0:
      return "bound";
    case 1:
      return "already bound";
    case 2:
      return "a bound folder of that name is in the cloud folder";
    // Ask returns -1 when no answer came, so this text covers a failed post and a timeout too.
    case -1:
      return "not bound";
    default:
      return "no cloud folder made (" + std::to_string(code) + ")";
  }
}

// Posts the thread message with its record and waits for the folder's answer; its code.
template <class Record>
int Ask(CBackupEngine& engine, NoticeBoard& board, plat::UINT message, std::unique_ptr<Record> record,
        plat::UINT answer, const std::wstring& path) {
  const plat::DWORD serial = engine.Processor().ThreadSerial();
  if (!plat::PostOwnedThreadMessage(serial, message, std::move(record))) return -1;
  NoticeBoard::Notice notice;
  // The board compares the whole path string, so path must be spelt as in the record that was
  // posted.
  return board.Await(answer, path, kAnswerWaitMs, &notice) ? notice.code : -1;
}

int Bind(CBackupEngine& engine, NoticeBoard& board, const std::wstring& path, const std::wstring& parent,
         std::string* text) {
  auto request = std::make_unique<BackupDirRequest>();
  request->localPath = path;
  request->parentId = parent;
  const int code = Ask(engine, board, WM_BACKUP_ADD_DIR, std::move(request), WM_BACKUP_DIR_ADDED, path);
  *text += BindText(code) + " " + plat::ToUtf8(path) + "\n";
  // A folder bound before, or a name already bound in the cloud, exits with 1; other failures, -1
  // for no answer among them, exit with 3.
  return code == 0 ? 0 : code == 1 || code == 2 ? 1 : 3;
}

int ForFolders(CBackupEngine& engine, NoticeBoard& board, const std::string& verb, const std::wstring& target,
               std::string* text) {
  const bool pause = verb == "pause";
  std::vector<std::wstring> paths;
  if (target == L"all") {
    std::vector<tagBackupDirInfo> dirs;
    engine.Database().SelectAllDirMap(dirs);
    const int wanted = pause ? DIR_STATE_BACKING_UP : DIR_STATE_PAUSED;
    for (const tagBackupDirInfo& dir : dirs) {
      // With folders stored as backing up, paused and failed, a pause of all picks the first and a
      // resume of all picks the other two.
      if (dir.BACKUP_STATE == wanted || (!pause && dir.BACKUP_STATE == DIR_STATE_FAILURES))
        paths.push_back(dir.LOCAL_PATH);
    }
  } else {
    paths.push_back(target);
  }
  int status = 0;
  for (const std::wstring& path : paths) {
    const int code = verb == "unbind" ? Ask(engine, board, WM_BACKUP_CANCEL_DIR, std::make_unique<std::wstring>(path),
                                            WM_BACKUP_DIR_CANCELLED, path)
                                      : Ask(engine, board, pause ? WM_BACKUP_PAUSE_DIR : WM_BACKUP_RESUME_DIR,
                                            std::make_unique<std::wstring>(path),
                                            pause ? WM_BACKUP_DIR_PAUSED : WM_BACKUP_DIR_RESUMED, path);
    const std::string done = verb == "unbind" ? "unbound" : verb + "d";
    *text += (code == 0 ? done + " " : "not " + done + " ") + plat::ToUtf8(path) + "\n";
    // One refusal does not end the loop: later folders are still asked and the status stays 1.
    // When "all" matches no folder, the result is 0 with no text.
    if (code != 0) status = kNotFound;
  }
  return status;
}

int List(CBackupEngine& engine, std::string* text) {
  std::vector<tagBackupDirInfo> dirs;
  CBackupDB& db = engine.Database();
  db.SelectAllDirMap(dirs);
  for (const tagBackupDirInfo& dir : dirs) {
    CautoBackupEventProcesser::DirView view;
    int total = 0;
    int done = 0;
    int failed = 0;
    int state = dir.BACKUP_STATE;
    db.CountTaskByState(dir.LOCAL_PATH, BACKUP_TASK_FAILED, failed);
    // With no view, or a thread serial of 0, the stored state stands and the counts print as 0/0.
    if (engine.Processor().ViewDir(dir.LOCAL_PATH, view) && engine.Processor().ThreadSerial() != 0) {
      state = view.state;
      total = view.filesTotal;
      done = view.filesDone;
    }
    *text += std::string(StateName(state)) + " " + std::to_string(done) + "/" + std::to_string(total) + " " +
             std::to_string(failed) + " " + plat::ToUtf8(dir.LOCAL_PATH) + "\n";
  }
  return 0;
}

}  // namespace

int ExecuteCommand(CBackupEngine& engine, NoticeBoard& board, const std::vector<std::string>& request,
                   std::string* text) {
  if (request.empty()) return 2;
  const std::string& name = request[0];
  const std::wstring target = request.size() > 1 ? plat::FromUtf8(request[1]) : std::wstring();
  // The third field must be the parent's id by now, not its path; a bind without it falls through
  // to 2.
  if (name == "bind" && request.size() == 3) return Bind(engine, board, target, plat::FromUtf8(request[2]), text);
  if ((name == "unbind" || name == "pause" || name == "resume") && request.size() == 2) {
    return ForFolders(engine, board, name, target, text);
  }
  if (name == "list") return List(engine, text);
  return 2;
}

std::string EncodeFrame(const std::vector<std::string>& fields) {
  std::string frame;
  for (const std::string& field : fields) {
    frame += field;
    // The last field gets its NUL too, so empty fields survive: {"0", "", ""} becomes a 0 and
    // three NULs, which decode to three fields again.
    frame.push_back('\0');
  }
  return frame;
}

std::vector<std::string> DecodeFrame(const std::string& frame) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (at < frame.size()) {
    const std::size_t end = frame.find('\0', at);
    // A tail without its closing NUL is dropped, and the fields before it are kept.
    if (end == std::string::npos) break;
    fields.push_back(frame.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}
