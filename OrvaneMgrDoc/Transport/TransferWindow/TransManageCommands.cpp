/*
 * Carries out what the two lists ask for, given as a command code and an argument that is a row
 * index or, for an element, a pointer. The handlers copy the row's item first, then act on it
 * directly or pass it to RunWorker, which makes the engine call on a short-lived thread while the
 * window keeps handling events. Opening goes through the host instead, to a cloud item or a local
 * folder.
 */
#include <QCoreApplication>
#include <QEventLoop>
#include <memory>

#include "Transport/TransferWindow/CTransManageUIDlg.h"
#include "Transport/TransferWindow/ITransferWindowEngine.h"
#include "Transport/TransferWindow/ITransferWindowHost.h"
#include "Untils/FolderToShow.h"
#include "Transport/Records/TransportLog.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/MessageBinding.h"

namespace {

constexpr int kHostShowSharePage = 1146;
constexpr int kHostLocateShared = 1269;
constexpr const wchar_t* kDeleteDataPoint = L"30300053";

}  // namespace

plat::LRESULT CTransManageUIDlg::OnRunningCommand(int code, plat::LPARAM arg) {
  if (code == TVC_CLICK_END) return 0;
  // Handled before RowItem because arg is a pointer here, not a row index.
  if (code == TVC_OPEN_ELEMENT) {
    if (arg != 0) OpenElement(*reinterpret_cast<const TaskElementRecord*>(arg));
    return 0;
  }
  runningList_.MarkRowsStale();
  TaskItemRecord item;
  if (!RowItem(runningList_, arg, item)) return 0;
  // A child row carries its parent's item, so pause or delete there acts on the whole item, while
  // opening needs the item's own row.
  const bool itemRow = !runningList_.RowAt(static_cast<int>(arg)).IsChild();
  switch (code) {
    case TVC_COLLAPSE:
      expanded_.erase(item.TaskItemId);
      break;
    case TVC_EXPAND:
      expanded_[item.TaskItemId] = item;
      break;
    case TVC_START:
      StartCommand(item);
      break;
    case TVC_PAUSE:
      RunWorker([item](ITransferWindowEngine& engine) { engine.PauseTaskItem(item, false); });
      break;
    case TVC_DELETE:
      host_.SetDataPoint(kDeleteDataPoint);
      RunWorker([item](ITransferWindowEngine& engine) { engine.DelTaskItem(item); });
      break;
    case TVC_OPEN:
      if (itemRow) Open(item);
      break;
    case TVC_OPEN_OTHER_SIDE:
      if (itemRow) OpenOtherSide(item);
      break;
    default:
      break;
  }
  return 0;
}

plat::LRESULT CTransManageUIDlg::OnFinishedCommand(int code, plat::LPARAM arg) {
  if (code != TVC_OPEN) return 0;
  finishedList_.MarkRowsStale();
  TaskItemRecord item;
  if (RowItem(finishedList_, arg, item)) Open(item);
  return 0;
}

// A copy of the row's item; false for an index outside the rows.
bool CTransManageUIDlg::RowItem(const CViewControl2& list, plat::LPARAM index, TaskItemRecord& item) {
  if (index < 0 || index >= list.RowCount()) return false;
  // The copy matters: rows point into vectors that newer rows replace, which can happen while
  // RunWorker handles events.
  item = *list.RowAt(static_cast<int>(index)).item;
  return true;
}

// Only paused and failed-retry items react; in other states the command does nothing.
void CTransManageUIDlg::StartCommand(const TaskItemRecord& item) {
  if (item.State == TASK_STATE_PAUSED) {
    RunWorker([item](ITransferWindowEngine& engine) { engine.ResumeTaskItem(item, false); });
  } else if (item.State == TASK_STATE_FAILED_RETRY) {
    expanded_.erase(item.TaskItemId);
    const int id = item.TaskItemId;
    RunWorker([id](ITransferWindowEngine& engine) { engine.RetryTaskItem(id); });
  }
}

// Returns false only when the thread cannot start. The worker captures no dialog pointer, just the
// engine, the window handle and the flag, which is shared so that it stays valid whichever side
// finishes last.
bool CTransManageUIDlg::RunWorker(std::function<void(ITransferWindowEngine&)> action) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto worker = std::make_unique<plat::Thread>("TransAction");
  ITransferWindowEngine* engine = engine_;
  const plat::HWND self = GetSafeHwnd();
  const bool started = worker->Start([engine, action = std::move(action), done, self](plat::StopSignal&) {
    if (engine != nullptr) action(*engine);
    // Stored before the post: in the other order the message could wake the wait while the flag is
    // still false, and the wait would sleep again.
    done->store(true);
    plat::PostMessage(self, WM_TRANS_WORKER_DONE, 0, 0);
  });
  if (!started) {
    TMGR_LOG(CLog::kError, L"CTransManageUIDlg::RunWorker", L"线程启动失败");
    return false;
  }
  // The worker's post wakes the wait; a stop ends it whatever the worker does.
  plat::ui::WakeEventLoop();
  while (!done->load() && !stop_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Needed after a stop too, when the action may still be running; the wait is bounded.
  worker->Join(plat::Thread::kDestroyWaitMs);
  return true;
}

// Leads to where the item arrived, OpenOtherSide to where it came from: an upload opens in the
// cloud here and locally there, a download the other way round.
void CTransManageUIDlg::Open(const TaskItemRecord& item) {
  if (item.Upload != 0) {
    LocateUpload(item);
  } else {
    ShowLocalPath(item.TaskName);
  }
}

void CTransManageUIDlg::OpenOtherSide(const TaskItemRecord& item) {
  if (item.Upload != 0) {
    ShowLocalPath(item.TaskName);
  } else {
    host_.LocateCloudItem(item.RootElementId, item.RootParentId);
  }
}

void CTransManageUIDlg::OpenElement(const TaskElementRecord& element) {
  if (element.Upload != 0) {
    // Joined without a separator, so ElementPath has to end with its own.
    ShowLocalPath(element.ElementPath + element.ElementName);
  } else {
    host_.LocateCloudItem(element.ElementId, element.ParentId);
  }
}

// A share conflict shows nothing, an empty SharePath locates the item directly, and otherwise the
// host gets the share page request before the record.
void CTransManageUIDlg::LocateUpload(const TaskItemRecord& item) {
  if (item.Conflict == CONFLICT_SHARE) return;
  if (item.SharePath.empty()) {
    host_.LocateCloudItem(item.RootElementId, item.DesPath);
    return;
  }
  host_.CustomMessage(kHostShowSharePage, 0, 0);
  auto record = std::make_unique<ShareLocateRecord>(ShareLocateRecord{item.RootElementId, item.DesPath, item.TaskName});
  host_.CustomMessage(kHostLocateShared, 0, reinterpret_cast<plat::LPARAM>(record.release()));
}

void CTransManageUIDlg::ShowLocalPath(const std::wstring& path) {
  const std::optional<FolderToShow> shown = FindFolderToShow(path);
  // Without a folder to show, nothing opens.
  if (shown) host_.ShowLocalFolder(shown->folder, shown->selected);
}
