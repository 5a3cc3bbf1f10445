/*
 * Runs the manager's background side and its posts to the host's records. PostWork queues a job
 * and wakes the worker; each wake or 2 s time-out first supervises the sign-in, and a wake then
 * also drains the queue. Supervision either times an awaited answer or, when none is awaited and
 * the user is signed in, follows the network down and up again. Posts to the reply record and the
 * observers go through the reply lock, which is how ReleaseResource can cut them off before it
 * stops the threads.
 */
#include <algorithm>

#include "Database/AccountFolder.h"
#include "Database/AccountRow.h"
#include "Database/CIniDB.h"
#include "Login/CLogin.h"
#include "Login/LoginLog.h"
#include "Login/LoginReplyPost.h"

void CLogin::PostWork(int type, const void* param, LoginReply* reply) {
  // After a release a job is dropped without any post to its reply.
  if (m_released) return;
  bool running;
  {
    std::lock_guard hold(m_queueMutex);
    if (type != kWake) {
      auto item = std::make_unique<WorkItem>();
      item->type = type;
      item->reply = reply;
      // The copy lets the host free param once PostWork returns; a null param leaves account
      // empty, and DeleteAccount then does nothing.
      if (type == kDeleteAccount && param != nullptr) item->account = *static_cast<const DeleteAccountRecord*>(param);
      m_Queue.push_back(std::move(item));
    }
    running = m_workerStarted;
    // Starting under the queue lock keeps two callers from both starting a worker. If the start
    // fails the flag stays false, the item stays queued and the next PostWork tries again.
    if (!running) StartWorker();  // its first pass serves this wake
  }
  if (running) m_hWorkEvent.Set();
}

// Under the queue lock.
void CLogin::StartWorker() {
  // The tracker shares the work event with the jobs, so its signal brings on a full pass at once.
  m_service.TrackNetwork(&m_hWorkEvent);
  m_workerStarted = m_worker.Start([this](plat::StopSignal& stop) { WorkThread(stop); });
}

void CLogin::AddObserver(LoginReply* reply) {
  if (reply == nullptr) return;
  std::lock_guard hold(m_replyLock);
  // Duplicates are kept: a record added twice is posted to twice, and one RemoveObserver takes
  // both entries out.
  m_Observers.push_back(reply);
}

void CLogin::RemoveObserver(LoginReply* reply) {
  std::lock_guard hold(m_replyLock);
  std::erase(m_Observers, reply);
}

void CLogin::NotifyAll(int code) {
  // The two posts take the reply lock one after the other, since it is not recursive. A record
  // that is both reply and observer gets the code twice.
  PostReply(code);
  PostToObservers(code, nullptr);
}

void CLogin::PostToObservers(int code, const wchar_t* noWindowLog) {
  std::lock_guard hold(m_replyLock);
  for (LoginReply* observer : m_Observers) {
    if (observer->hWnd != nullptr) {
      loginreply::PostCode(observer, code);
    } else if (noWindowLog != nullptr) {
      LOGIN_LOG(L"CLogin::PostToObservers", L"%s", noWindowLog);
    }
  }
}

void CLogin::PostReply(int code, const std::function<void(LoginReply&)>& fill) {
  std::lock_guard hold(m_replyLock);
  LoginReply* reply = m_pReply.load();
  if (reply == nullptr) return;
  // fill runs under the reply lock, so it must not call anything that takes that lock again.
  if (fill) fill(*reply);
  loginreply::PostCode(reply, code);
}

void CLogin::PostReplyText(int code, const std::wstring& text) {
  PostReply(code, [&](LoginReply& reply) { reply.strText = text; });
}

void CLogin::SetReplyResult(int code) {
  std::lock_guard hold(m_replyLock);
  if (LoginReply* reply = m_pReply.load()) reply->nResult = code;
}

void CLogin::TakeRecordsAway() {
  std::lock_guard hold(m_replyLock);
  m_pReply = nullptr;
  m_Observers.clear();
}

void CLogin::WorkThread(plat::StopSignal& stop) {
  plat::DWORD wait = plat::WAIT_OBJECT_0;  // started by a wake: its pass comes first
  while (!stop.Requested()) {
    if (wait == plat::WAIT_OBJECT_0 || wait == plat::WAIT_TIMEOUT) Supervise();
    if (wait == plat::WAIT_OBJECT_0) RunQueue(stop);
    // The auto-reset event merges several Sets into one wake, which is why RunQueue empties the
    // whole queue. The stop event matches neither result tested above, so the loop just ends.
    wait = m_clock.WaitAny({&m_hWorkEvent, &stop.StopEvent()}, kCheckMs);
  }
}

// The awaited answer's time-out, else the network while signed in.
void CLogin::Supervise() {
  bool pending;
  plat::DWORD start;
  {
    std::lock_guard hold(m_csTiming);
    pending = m_bPending;
    start = m_dwLoginStart;
  }
  if (pending) {
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFF000 to 0x00003000 gives
    // 0x4000, or 16384 ms, which is over the limit. Exactly 15000 ms is not yet late.
    if (m_clock.TickCount() - start > kAnswerTimeoutMs) LoginOverTime();
  } else if (m_bSignedIn) {
    NetChecker();
  }
}

void CLogin::RunQueue(plat::StopSignal& stop) {
  while (!stop.Requested()) {
    std::unique_ptr<WorkItem> item = TakeItem();
    if (!item) return;
    RunItem(*item);
  }
}

// The item leaves the queue under the lock but runs without it, so a job may itself call PostWork.
std::unique_ptr<CLogin::WorkItem> CLogin::TakeItem() {
  std::lock_guard hold(m_queueMutex);
  if (m_Queue.empty()) return nullptr;
  std::unique_ptr<WorkItem> item = std::move(m_Queue.front());
  m_Queue.pop_front();
  return item;
}

void CLogin::RunItem(const WorkItem& item) {
  switch (item.type) {
    case kDeleteAccount:
      DeleteAccount(item);
      break;
    case kAnswerAccount:
      if (item.reply != nullptr) {
        // The account travels in strTicket and the pass identifier in strAccount.
        item.reply->strTicket = m_current.Account();
        item.reply->strAccount = m_current.PassId();
        loginreply::Post(item.reply);
      }
      break;
    case kThumbIndex:
      if (m_thumbIndexJob) m_thumbIndexJob();
      break;
    default:
      break;
  }
}

namespace {

// Only a folder of an account that signed in here is ever deleted.
bool IsRememberedAccount(CIniDB& stores, const std::wstring& account) {
  AccountRowList rows;
  // Rows that cannot be read count as not remembered, so the folder stays.
  if (!stores.LoginDB()->SelectAll(rows)) return false;
  return std::any_of(rows.begin(), rows.end(), [&](const tagAccountRow& row) { return row.ACCOUNT == account; });
}

}  // namespace

// The account's rows, and with the flag its data folder first. An account that is no plain
// folder name never names a folder: such a request deletes nothing.
void CLogin::DeleteAccount(const WorkItem& item) {
  if (!item.account) return;
  const DeleteAccountRecord& record = *item.account;
  CIniDB* stores = CIniDB::GetInstance();
  if (stores == nullptr) return;
  // The folder has to go before the rows, because the check looks the account up in those rows. A
  // refused request leaves the rows too and posts nothing.
  if (record.bDeleteFolder == 1) {
    if (!accountfolder::IsSafeName(record.strAccount) || !IsRememberedAccount(*stores, record.strAccount)) {
      LOGIN_LOG(L"CLogin::DeleteAccount", L"帐号不能作为目录名，不删除");
      return;
    }
    stores->DeleteAccountFolder(record.strAccount);
  }
  if (stores->LoginDB()->DeleteByAccount(record.strAccount)) loginreply::PostCode(item.reply, 0);
}

void CLogin::LoginOverTime() {
  const bool networkUp = m_service.NetworkUp();
  {
    std::lock_guard hold(m_csTiming);
    m_bPending = false;
    // With the network down the stamps return to 0, so no answer is awaited any more.
    if (!networkUp) {
      m_nPortalStamp = 0;
      m_nLoginStamp = 0;
      m_dwLoginStart = 0;
    }
  }
  // Only a sign-in still in kSigningIn is reported; a reconnection that runs out of time stays in
  // kReconnecting and posts nothing.
  if (m_nState != kSigningIn) return;
  m_nState = kDisconnected;
  bool hasWindow;
  {
    std::lock_guard hold(m_replyLock);
    const LoginReply* reply = m_pReply.load();
    hasWindow = reply != nullptr && reply->hWnd != nullptr;
  }
  if (networkUp) {
    if (!hasWindow) {
      LOGIN_LOG(L"CLogin::LoginOverTime", L"登陆超时，接收超时消息的窗口句柄有误！");
      return;
    }
    // PostReply reads the pointer again under the lock, so a record taken away since the window
    // check is not touched.
    PostReply(kTimedOutNetUp);
    LOGIN_LOG(L"CLogin::LoginOverTime", L"登陆超时，发送超时消息给界面");
  } else if (hasWindow) {
    PostReply(kTimedOutNetDown);
    LOGIN_LOG(L"CLogin::LoginOverTime", L"登陆超时，网络异常！");
  }
}

void CLogin::NetChecker() {
  if (m_service.NetworkUp()) {
    // Only kDisconnected starts a reconnection, so later passes with the network up do not start
    // another.
    if (m_nState != kDisconnected) return;
    // The reconnection is set up before the post: a sign-in the host sends on it counts as one.
    m_nState = kReconnecting;
    {
      std::lock_guard hold(m_csTiming);
      m_bRelogin = true;
      m_dwLoginStart = m_clock.TickCount();
      m_bPending = true;
    }
    PostReply(kNetworkBack);
    LOGIN_LOG(L"CLogin::NetChecker", L"网络恢复，执行断网重连中~");
    m_hWorkEvent.Set();
    m_token.Start(true);  // its first refresh re-establishes the sign-in
    return;
  }
  // This branch does not test the state, so the loss is posted again on each pass that finds the
  // network down.
  m_nState = kDisconnected;
  m_token.Stop();
  LOGIN_LOG(L"CLogin::NetChecker", L"网络异常，告知界面网络断开，暂时不执行断网重连！");
  PostReply(kNetworkLost);
  PostToObservers(kNetworkLost, nullptr);
}

bool CLogin::ReleaseResource() {
  DetachAnswers();
  TakeRecordsAway();
  m_released = true;
  // The completion is only waited for, not asked to stop. With the worker and the token worker,
  // the waits can add up to three times 5000 ms.
  bool ended = m_webPull.Join(kReleaseWaitMs);
  m_worker.RequestStop();
  if (!m_worker.Join(kReleaseWaitMs)) {
    LOGIN_LOG(L"CLogin::ReleaseResource", L"正在等待--登陆线程安全退出!......");
    ended = false;
  }
  // Close stands first so that it runs even when an earlier wait has failed.
  ended = m_token.Close(kReleaseWaitMs) && ended;
  {
    std::lock_guard hold(m_queueMutex);
    // The flag is cleared below, so a second release does not untrack again.
    if (m_workerStarted) m_service.UntrackNetwork();
    m_workerStarted = false;
    m_Queue.clear();
  }
  if (ended) LOGIN_LOG(L"CLogin::ReleaseResource", L"登陆线程安全退出!......");
  return ended;
}
