/*
 * Brings the transfer manager up and down and feeds the two tables its threads wait on. Init finds
 * the stores, reads the account and starts the threads, and sets initDone_ last; AddTask refuses
 * requests until then. PopTaskEvent and PopDirDownloadTaskEvent look at their table first and
 * sleep in WaitSignal only when it is empty. StopThreads sets exit_, which is manual reset and
 * stays set, so every later WaitSignal fails and a new Init is refused.
 */
#include "Transport/TransportManager/CTransportManager.h"

#include <cwchar>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "CmdManager/TaskEvent.h"
#include "Database/CUserDB.h"
#include "Transport/Records/TransportLog.h"
#include "Untils/Untils.h"

namespace {

constexpr const wchar_t* kInit = L"CTransportManager::Init";
constexpr const wchar_t* kAddTask = L"CTransportManager::AddTask";

}  // namespace

CTransportManager::CTransportManager(TransportManagerSeams seams, plat::Clock& clock)
    : CMd5Calc(clock), seams_(std::move(seams)), clock_(clock) {
  // Without a creator from the caller, the manager makes the task items itself.
  if (seams_.creator == nullptr) seams_.creator = this;
}

CTransportManager::~CTransportManager() { Stop(); }

bool CTransportManager::Init() {
  std::lock_guard<std::mutex> hold(initLock_);
  TMGR_LOG(CLog::kInfo, kInit, L"传输管理模块初始化开始！");
  if (initDone_.IsSet()) {
    TMGR_LOG(CLog::kError, kInit, L"重复初始化传输模块！");
    return false;
  }
  if (exit_.IsSet()) return false;
  if (!InitStores()) return false;
  if (seams_.currentAccount) {
    std::lock_guard<std::mutex> account(accountLock_);
    account_ = seams_.currentAccount();
  }
  if (!InitWorkThread()) {
    TMGR_LOG(CLog::kError, kInit, L"创建传输管理模块相关工作线程失败！");
    return false;
  }
  tagTaskItemInfo maxId;
  // NewTaskItemId adds one before it answers, so a largest stored id of 41 makes the next item 42.
  // AddTask still refuses requests here, so none can take an id too early.
  if (userStore_.load()->GetMaxId(maxId)) nextItemId_.store(maxId.TASK_ITEM_ID);
  ReadMaxRetryNum();
  initDone_.Set();
  TMGR_LOG(CLog::kInfo, kInit, L"传输管理模块初始化完成！");
  return true;
}

// Only a missing user store fails the set-up. The other stores are kept once found, so an Init
// repeated after a failure fills just the gaps.
bool CTransportManager::InitStores() {
  CUserDB* user = seams_.userStore ? seams_.userStore() : nullptr;
  if (user == nullptr) {
    TMGR_LOG(CLog::kError, kInit, L"用户数据库未打开！");
    return false;
  }
  userStore_.store(user);
  if (stores_[kOwnStore].load() == nullptr)
    stores_[kOwnStore].store(seams_.ownStore != nullptr ? seams_.ownStore : CUpDownloadSetter::GetInstance());
  if (stores_[kShareStore].load() == nullptr && seams_.shareStore) stores_[kShareStore].store(seams_.shareStore());
  if (stores_[kSubscriptionStore].load() == nullptr && seams_.subscriptionStore)
    stores_[kSubscriptionStore].store(seams_.subscriptionStore());
  // Without the share module only its transfers lack their store; the own ones still run.
  if (stores_[kShareStore].load() == nullptr) TMGR_LOG(CLog::kWarn, kInit, L"共享缓存操作类指针获取失败！");
  return true;
}

void CTransportManager::ReadMaxRetryNum() {
  if (seams_.maxRetryNum) {
    maxRetryNum_.store(seams_.maxRetryNum());
    return;
  }
  std::wstring text;
  // Text without a leading number gives 0, and an unreadable setting leaves the value as it was.
  if (Untils::ReadConfigIni(L"MaxRetryNum", L"TMGR", text)) maxRetryNum_.store(std::wcstol(text.c_str(), nullptr, 10));
}

bool CTransportManager::StartThread(plat::Thread& thread, void (CTransportManager::*body)(), const wchar_t* failure) {
  // A thread left running by an earlier, failed Init is kept.
  if (thread.Running() || thread.Start([this, body](plat::StopSignal&) { (this->*body)(); })) return true;
  TMGR_LOG(CLog::kError, L"CTransportManager::InitWorkThread", L"%s", failure);
  return false;
}

bool CTransportManager::InitWorkThread() {
  // The chain ends at the first failure and leaves the threads before it running; the next Init
  // finds them and goes on from there.
  return StartThread(dispatchThread_, &CTransportManager::TaskDispatchHandleProc, L"[TMgrLog] 任务调度处理线程创建失败！") &&
         StartThread(eventThread_, &CTransportManager::TaskEventHandleProc, L"[TMgrLog] 任务事件处理线程创建失败！") &&
         StartThread(dirThread_, &CTransportManager::DirDownloadTaskEventHandleProc,
                     L"[TMgrLog] 目录下载任务事件处理线程创建失败！") &&
         StartThread(restoreThread_, &CTransportManager::LoadLastTaskProc, L"[TMgrLog] 加载上次任务线程创建失败！") &&
         StartEventProcesser() &&
         StartReturnFileWatcher();
}

bool CTransportManager::Stop(plat::DWORD ms) {
  // StopThreads takes and releases initLock_ itself. The mutex is not recursive, so it must be
  // called before the lock below.
  const bool threads = StopThreads(ms);
  std::lock_guard<std::mutex> hold(initLock_);
  return taskInfoReleaser_.Stop(ms) && threads;
}

bool CTransportManager::StopThreads(plat::DWORD ms) {
  std::lock_guard<std::mutex> hold(initLock_);
  exit_.Set();
  taskEventSignal_.Set();
  dirSignal_.Set();
  // A thread blocked in the queue's pop does not wait on exit_, so the queue has to be woken on
  // its own.
  if (seams_.wakeQueue) seams_.wakeQueue();
  bool ended = eventProcesser_.Stop(ms);
  ended = returnFiles_.Stop(ms) && ended;
  for (plat::Thread* thread : {&dispatchThread_, &eventThread_, &dirThread_, &restoreThread_}) {
    thread->RequestStop();
    // Join stands left of the && so that every thread is joined even after an earlier one timed
    // out.
    ended = thread->Join(ms) && ended;
  }
  return ended;
}

bool CTransportManager::AddTask(std::unique_ptr<TaskEvent> event) {
  if (!initDone_.IsSet()) {
    TMGR_LOG(CLog::kError, kAddTask, L"传输管理模块未成功初始化！");
    return false;
  }
  if (!event || (event->bConflict != CONFLICT_WEB && event->dirList.empty() && event->fileList.empty())) {
    TMGR_LOG(CLog::kError, kAddTask, L"任务事件入参信息为空！");
    return false;
  }
  if (event->desPath.empty()) {
    TMGR_LOG(CLog::kError, kAddTask, L"任务事件传输目的路径为空！");
    return false;
  }
  std::lock_guard<std::mutex> hold(eventLock_);
  TMGR_LOG(CLog::kInfo, kAddTask, L"添加任务事件 Upload = %d,bConflict = %d,desPath：%s", event->Upload,
           event->bConflict, event->desPath);
  // The taker is not woken here. One SignalTaskEvent can serve several requests, since
  // PopTaskEvent is called again and finds the rest without waiting.
  events_.push_back(std::move(event));
  return true;
}

bool CTransportManager::WaitSignal(plat::Event& signal) {
  if (exit_.IsSet()) return false;
  clock_.WaitAny({&signal, &exit_}, plat::INFINITE);
  // Asked again after the wait, because the signal and the exit may both be set; the exit then
  // wins.
  return !exit_.IsSet();
}

std::unique_ptr<TaskEvent> CTransportManager::PopTaskEvent() {
  do {
    // The lock ends with the loop body, before the condition runs, so callers can add requests
    // while this thread sleeps.
    std::lock_guard<std::mutex> hold(eventLock_);
    if (!events_.empty()) {
      std::unique_ptr<TaskEvent> event = std::move(events_.front());
      events_.pop_front();
      return event;
    }
  } while (WaitSignal(taskEventSignal_));
  return nullptr;
}

bool CTransportManager::IsDirDownloadFiled(const std::wstring& folderId) {
  std::lock_guard<std::mutex> hold(dirLock_);
  return dirDownloads_.count(folderId) != 0;
}

bool CTransportManager::AddDirDownloadTaskEvent(const std::wstring& folderId, int taskItemId) {
  {
    std::lock_guard<std::mutex> hold(dirLock_);
    // emplace leaves an existing entry alone, so a folder filed for item 7 stays with 7 when item
    // 9 asks for it.
    if (!dirDownloads_.emplace(folderId, taskItemId).second) return false;
  }
  dirSignal_.Set();
  return true;
}

bool CTransportManager::PopDirDownloadTaskEvent(int& taskItemId, std::wstring& folderId) {
  do {
    std::lock_guard<std::mutex> hold(dirLock_);
    if (!dirDownloads_.empty()) {
      auto first = dirDownloads_.begin();
      folderId = first->first;
      taskItemId = first->second;
      dirDownloads_.erase(first);
      return true;
    }
  } while (WaitSignal(dirSignal_));
  return false;
}

std::wstring CTransportManager::CurrentAccount() {
  std::lock_guard<std::mutex> hold(accountLock_);
  return account_;
}

// Needs a user store: before InitStores has set one, there is nothing to refer to.
ITaskItemT& CTransportManager::TaskItemTable() { return *userStore_.load(); }

ITaskElementT& CTransportManager::TaskElementTable() { return *userStore_.load(); }

bool CTransportManager::BeginRowWrites() {
  // Read once, so the test and the call use the same pointer. Without a store no transaction
  // begins and the answer is false.
  CUserDB* store = userStore_.load();
  return store != nullptr && store->Begin(true);
}

void CTransportManager::EndRowWrites() {
  if (CUserDB* store = userStore_.load()) store->Commit();
}
