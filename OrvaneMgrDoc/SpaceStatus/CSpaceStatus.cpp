/*
 * Keeps the space record current and tells the host's window about each new set of figures. Local
 * changes and the service's answers meet in SetSpace, which stores figures and texts together and
 * then announces them. A request carries a serial instead of a pointer, and the static OnDiskInfo
 * looks up its status in a registry shared by the whole process, so a late answer can't reach a
 * destroyed one. A failure sets the time of the next try and wakes the worker, whose loop comes
 * back to Ask.
 */
#include "SpaceStatus/CSpaceStatus.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <set>
#include <utility>

#include "Log/Log.h"
#include "SpaceStatus/SdkSpaceService.h"
#include "plat/msg/Messaging.h"

namespace {

// Requests out, by serial (the user data of the request), and the answers being handled,
// by status: a status that goes away first waits for its answers and forgets its requests.
std::mutex g_registryLock;
std::condition_variable g_answersDone;
// Raised before use, so the first serial is 1 and 0 stays free to mean "not registered".
std::uint64_t g_lastSerial = 0;
std::map<std::uint64_t, CSpaceStatus*> g_requests;
std::map<const CSpaceStatus*, int> g_answering;
std::set<const CSpaceStatus*> g_closing;  // statuses going away: they register nothing more

// The status whose retry worker runs on this thread.
thread_local const CSpaceStatus* t_retrying = nullptr;

SdkSpaceService& ProcessService() {
  // Held by a pointer that is never deleted, so no destructor pulls it away from service threads
  // at process exit.
  static SdkSpaceService* service = new SdkSpaceService();
  return *service;
}

}  // namespace

CSpaceStatus& CSpaceStatus::GetInstance() {
  static CSpaceStatus* status = new CSpaceStatus(ProcessService(), plat::SystemClock());
  return *status;
}

void CSpaceStatus::SetAccountSource(std::function<std::wstring()> source) {
  ProcessService().SetAccountSource(std::move(source));
}

CSpaceStatus::CSpaceStatus(ISpaceService& service, plat::Clock& clock) : service_(service), clock_(clock) {}

// Must not run inside this status's own answer, since it would wait for itself. The order matters:
// no new requests, then no running answers (one could still start the worker), then the worker.
CSpaceStatus::~CSpaceStatus() {
  {
    std::unique_lock hold(g_registryLock);
    g_closing.insert(this);
    std::erase_if(g_requests, [this](const auto& entry) { return entry.second == this; });
    // The wait gives up the registry lock, which OnDiskInfo needs to count its answer down.
    g_answersDone.wait(hold, [this] { return !g_answering.contains(this); });
  }
  StopRetries(plat::Thread::kDestroyWaitMs);
  std::lock_guard hold(g_registryLock);
  // Removed last, because a later status may be built at the same address and has to be able to
  // register.
  g_closing.erase(this);
}

void CSpaceStatus::Update(std::unique_ptr<SpaceChange> change, const tagSpaceRecord* host) {
  if (host != nullptr) {
    std::lock_guard hold(lock_);
    record_.code = host->code;
    record_.text = host->text;
    record_.window = host->window;
    record_.message = host->message;
  }
  if (change == nullptr) {
    Ask();
    return;
  }
  spacefigures::Figures figures;
  {
    std::lock_guard hold(lock_);
    figures = spacefigures::Adjusted(figures_, change->size, change->increase);
  }
  SetSpace(figures.total, figures.free);
}

void CSpaceStatus::SetSpace(std::uint64_t total, std::uint64_t free) {
  const spacefigures::Figures figures = spacefigures::FromTotalAndFree(total, free);
  {
    std::lock_guard hold(lock_);
    figures_ = figures;
    record_.totalText = FormatSize(figures.total);
    record_.freeText = FormatSize(figures.free);
    record_.usedText = FormatSize(figures.used);
    record_.percentUsed = spacefigures::PercentUsed(figures.used, figures.total);
  }
  // Outside the block above: Announce takes lock_ again through Record, and a std::mutex can't be
  // locked twice by one thread.
  Announce();
}

spacefigures::Figures CSpaceStatus::Figures() const {
  std::lock_guard hold(lock_);
  return figures_;
}

tagSpaceRecord CSpaceStatus::Record() const {
  std::lock_guard hold(lock_);
  return record_;
}

plat::DWORD CSpaceStatus::RetryDelay() const {
  std::lock_guard hold(lock_);
  if (!retryAt_) return 0;
  const std::uint64_t now = clock_.TickCount64();
  // A tick already passed gives 0; the unsigned difference would otherwise wrap to a huge wait.
  return *retryAt_ > now ? static_cast<plat::DWORD>(*retryAt_ - now) : 0;
}

// The window reads a copy that lives until it has handled the message.
void CSpaceStatus::Announce() {
  const tagSpaceRecord copy = Record();
  if (copy.window == nullptr) return;
  plat::SendMessageTimeout(copy.window, copy.message, reinterpret_cast<plat::WPARAM>(&copy), 0, plat::SMTO_NORMAL,
                           kNotifyWaitMs, nullptr);
}

void CSpaceStatus::Ask() {
  const std::wstring account = service_.Account();
  if (account.empty()) return;
  {
    std::lock_guard hold(lock_);
    // Tested and set under one lock, so of two threads asking at once a single one sends.
    if (asking_ || retryAt_) return;
    asking_ = true;
  }
  const std::uint64_t serial = Register();
  if (serial == 0) {
    std::lock_guard hold(lock_);
    asking_ = false;
    return;
  }
  const int sent = service_.GetDiskInfo(account, &CSpaceStatus::OnDiskInfo, reinterpret_cast<void*>(serial));
  if (sent == 0) return;
  MGR_LOG(CLog::kError, L"CSpaceStatus::Ask", L"getDiskInfo not sent: %d", sent);
  // Only when the answer did not come after all.
  if (Unregister(serial)) Failed();
}

std::uint64_t CSpaceStatus::Register() {
  std::lock_guard hold(g_registryLock);
  if (g_closing.contains(this)) return 0;
  const std::uint64_t serial = ++g_lastSerial;
  g_requests.emplace(serial, this);
  return serial;
}

bool CSpaceStatus::Unregister(std::uint64_t serial) {
  std::lock_guard hold(g_registryLock);
  return g_requests.erase(serial) != 0;
}

void CSpaceStatus::OnDiskInfo(int status, const tagGetDiskInfoRet& reply) {
  const auto serial = reinterpret_cast<std::uint64_t>(reply.pUserData);
  CSpaceStatus* target = nullptr;
  {
    std::lock_guard hold(g_registryLock);
    const auto found = g_requests.find(serial);
    if (found == g_requests.end()) return;
    target = found->second;
    g_requests.erase(found);
    // Counted under the same lock that removes the request, so the destructor finds either the
    // request or the running answer and can't slip between them.
    ++g_answering[target];
  }
  target->Answered(status, reply);
  std::lock_guard hold(g_registryLock);
  if (--g_answering[target] == 0) g_answering.erase(target);
  g_answersDone.notify_all();
}

void CSpaceStatus::Answered(int status, const tagGetDiskInfoRet& reply) {
  if (status != 0) {
    MGR_LOG(CLog::kError, L"CSpaceStatus::OnDiskInfo", L"getDiskInfo failed: %d", status);
    Failed();
    return;
  }
  {
    std::lock_guard hold(lock_);
    asking_ = false;
    backoff_ = kFirstRetryMs;
  }
  SetSpace(spacefigures::ReadMegabytes(reply.diskSize), spacefigures::ReadMegabytes(reply.freeDiskSize));
}

// The figures stay as they were; the worker asks again once the back-off has passed.
void CSpaceStatus::Failed() {
  {
    std::lock_guard hold(lock_);
    asking_ = false;
    // A failure at tick 1000 is retried at 6000. The waits run 5, 10, 20, 40, 80, 160 and then 300
    // s, as 320 is cut to the limit.
    retryAt_ = clock_.TickCount64() + backoff_;
    backoff_ = std::min(backoff_ * 2, kLongestRetryMs);
  }
  // On the worker's own thread the loop is already running. Taking workerLock_ there would also
  // block against StopRetries, which holds it while it joins this thread.
  if (t_retrying != this) {
    std::lock_guard hold(workerLock_);
    if (!worker_.Running()) worker_.Start([this](plat::StopSignal& stop) { RetryLoop(stop); });
  }
  wake_.Set();
}

void CSpaceStatus::RetryLoop(plat::StopSignal& stop) {
  t_retrying = this;
  while (!stop.Requested()) {
    plat::DWORD wait = plat::INFINITE;
    bool due = false;
    {
      std::lock_guard hold(lock_);
      if (retryAt_) {
        const std::uint64_t now = clock_.TickCount64();
        due = *retryAt_ <= now;
        // Cleared before Ask, which sends nothing while a retry time is set.
        if (due)
          retryAt_.reset();
        else
          wait = static_cast<plat::DWORD>(*retryAt_ - now);
      }
    }
    if (due)
      Ask();
    else
      clock_.WaitAny({&stop.StopEvent(), &wake_}, wait);
  }
}

bool CSpaceStatus::StopRetries(plat::DWORD ms) {
  {
    std::lock_guard hold(lock_);
    // Also lets a later Update ask at once, since a time left here would hold Ask back with no
    // worker to clear it.
    retryAt_.reset();
  }
  std::lock_guard hold(workerLock_);
  worker_.RequestStop();
  return worker_.Join(ms);
}
