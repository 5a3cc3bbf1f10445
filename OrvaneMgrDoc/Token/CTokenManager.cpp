/*
 * Refreshes the token on one worker that loops through KeepRunning, Due, Check and Pause. Start
 * and Stop change the run flags under m_lock and set m_wake to cut a pause short; requests and
 * listener calls run outside that lock. After a refresh, success and transport failures continue
 * the loop, a refusal goes to Retry, and a closed service goes to GiveUp.
 */
#include "Token/CTokenManager.h"

#include <algorithm>

#include "Log/Log.h"

namespace {

constexpr const wchar_t* kWorkerName = L"CTokenManager::TokenCheckThread";
constexpr int kRefusedToken1 = 4005;
constexpr int kRefusedToken2 = 4006;
constexpr plat::DWORD kStartJoinMs = 5000;

void LogClosed() { MGR_LOG(CLog::kInfo, kWorkerName, L"TOKEN刷新：Lumeo业务已关闭，直接提示，并退出客户端"); }

}  // namespace

CTokenManager::CTokenManager(ITokenService& service, ITokenListener& listener, plat::Clock& clock)
    : m_service(service), m_listener(listener), m_clock(clock) {}

CTokenManager::~CTokenManager() {
  Stop();
  m_thread.RequestStop();
}

int CTokenManager::IntervalFor(int lifetimeSeconds) {
  // A lifetime of 7200 s gives 3600 - 300 = 3300 s; 600 s gives 0 here and falls through to 300 s.
  const int interval = lifetimeSeconds / 2 - 300;
  if (interval > 2) return interval;
  return std::max(lifetimeSeconds / 2, 3);  // 3 s less 2 s is due at every check
}

void CTokenManager::SetInterval(int seconds) {
  m_lastRefresh = m_clock.TickCount();
  m_interval = seconds;
}

bool CTokenManager::Start(bool force) {
  std::lock_guard hold(m_lock);
  if (m_closed) return false;
  m_run = true;
  ++m_generation;
  m_force = force;
  // KeepRunning reads m_run and clears m_running under one hold of this lock, so a worker still
  // marked running will see the new m_run and go on.
  if (m_running) {
    m_wake.Set();
    return true;
  }
  // A worker that has left its loop only returns: this wait is short.
  if (!m_thread.Join(kStartJoinMs)) return false;
  // Stop may have set the event with no worker waiting; left set, it would cut the new worker's
  // first pause short.
  m_wake.Reset();
  m_running = m_thread.Start([this](plat::StopSignal& stop) { Run(stop); });
  return m_running;
}

void CTokenManager::Stop() {
  std::lock_guard hold(m_lock);
  m_run = false;
  m_wake.Set();
}

bool CTokenManager::Close(plat::DWORD ms) {
  {
    std::lock_guard hold(m_lock);
    m_closed = true;  // no Start touches the thread from now on
    m_run = false;
    m_wake.Set();
  }
  // The lock is released by now because the worker needs it in KeepRunning to end.
  m_thread.RequestStop();
  return m_thread.Join(ms);
}

bool CTokenManager::Running() const {
  std::lock_guard hold(m_lock);
  return m_running;
}

int CTokenManager::RefreshToken() {
  tagAuthTokenRefreshRet ret;
  const int result = m_service.AuthTokenRefresh(ret);
  if (result != 0) return result;
  if (m_service.SetTokenInfo(m_listener.TokenAccount(), ret.strToken, L"") != 0) return -1;
  SetInterval(IntervalFor(ret.nExpireTime));
  return 0;
}

void CTokenManager::Run(plat::StopSignal& stop) {
  while (KeepRunning(stop)) {
    if (Due() && Check(stop) == Step::End) continue;  // KeepRunning decides
    Pause(stop);
  }
  MGR_LOG(CLog::kInfo, kWorkerName, L"Token刷新线程安全退出!......");
}

bool CTokenManager::KeepRunning(plat::StopSignal& stop) {
  std::lock_guard hold(m_lock);
  if (m_run && !stop.Requested()) return true;
  m_running = false;
  return false;
}

// Sleeps one check period; false when the worker is to end.
bool CTokenManager::Pause(plat::StopSignal& stop) {
  m_clock.WaitAny({&m_wake, &stop.StopEvent()}, kCheckMs);
  std::lock_guard hold(m_lock);
  return m_run && !stop.Requested();
}

bool CTokenManager::Due() {
  // The flag stays set until a refresh succeeds or a Start replaces it, so a failed forced refresh
  // is tried again at the next check.
  if (m_force) return true;
  const plat::DWORD elapsed = m_clock.TickCount() - m_lastRefresh.load();
  // 3300 s gives a limit of 3298000 ms. An interval of 0, as before the first SetInterval, wraps
  // to a huge limit, so in practice only a forced refresh is due then.
  const plat::DWORD limit = static_cast<plat::DWORD>(m_interval.load()) * 1000u - 2000u;
  return elapsed > limit;
}

CTokenManager::Step CTokenManager::Check(plat::StopSignal& stop) {
  unsigned generation;
  {
    std::lock_guard hold(m_lock);
    generation = m_generation;
  }
  const int result = RefreshToken();
  if (result == 0) return Refreshed();
  if (result < 0) return Step::Next;
  if (result == kServiceClosed) return GiveUp(kClosed, generation);
  return Retry(stop);
}

// One more try 5 s after a refused refresh.
CTokenManager::Step CTokenManager::Retry(plat::StopSignal& stop) {
  unsigned generation;
  {
    std::lock_guard hold(m_lock);
    generation = m_generation;
  }
  if (!Pause(stop)) return Step::End;
  const int result = RefreshToken();
  if (result == 0) return Refreshed();
  if (result == kRefusedToken1 || result == kRefusedToken2) {
    MGR_LOG(CLog::kInfo, kWorkerName, L"TOKEN刷新：TOKEN刷新重试失败，TOKEN无效,可能已经过期");
    return GiveUp(kInvalid, generation);
  }
  if (result == kServiceClosed) return GiveUp(kClosed, generation);
  return Step::Next;
}

CTokenManager::Step CTokenManager::Refreshed() {
  if (m_force.exchange(false)) {
    MGR_LOG(CLog::kInfo, kWorkerName, L"TOKEN刷新：网络恢复后重新刷新TOKEN，通知界面刷新成功！");
    m_listener.OnTokenResult(0);
  }
  return Step::Next;
}

// Reports code and ends the worker, unless a Start came meanwhile.
CTokenManager::Step CTokenManager::GiveUp(int code, unsigned generation) {
  if (code == kClosed) LogClosed();
  m_listener.OnTokenResult(code);
  std::lock_guard hold(m_lock);
  // The listener may call Start from OnTokenResult, as the lock is not held there: generation 4
  // then becomes 5 and m_run stays set.
  if (m_generation == generation) m_run = false;
  return Step::End;
}
