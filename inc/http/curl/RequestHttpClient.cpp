/*
 * Keeps the process-wide list of live requests and transfers and the recent failure count, and
 * turns both into a slow-down factor. Constructors and destructors maintain the list, while
 * NoteFailure and NoteSuccess move the count. One non-recursive mutex guards it all, so a function
 * holding it must not call another that locks.
 */
#include "http/curl/RequestHttpClient.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "plat/Clock.h"
#include "server/src/config/IConfig.h"
#include "text/NumberText.h"

namespace {

constexpr plat::DWORD kFailureCountsMs = 1000;

struct Registry {
  std::mutex lock;
  std::map<int, std::set<const CRequestHttpClient*>> live;  // a kind's set stays once made
  plat::DWORD failures = 0;
  plat::DWORD lastFailure = 0;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// A missing or empty setting leaves the slow-down on; only a value that reads as 0 turns it off.
int ReadSpeedAdapt() {
  std::wstring value = CIConfig::GetConfigValue(L"UpDownLoadSpeedAdapt", L"SDK");
  return value.empty() ? 1 : WStringToInt(value);
}

// Under the registry's lock.
std::size_t Count(const Registry& registry, int kind) {
  auto found = registry.live.find(kind);
  return found == registry.live.end() ? 0 : found->second.size();
}

}  // namespace

CRequestHttpClient::CRequestHttpClient(void* owner, int kind)
    : m_pOwner(owner),
      m_dwCreateTime(plat::ProcessClock().TickCount()),
      m_nKind(kind),
      m_nSpeedAdapt(kind == KIND_HTTP ? 1 : ReadSpeedAdapt()) {
  Registry& registry = TheRegistry();
  std::lock_guard hold(registry.lock);
  registry.live[kind].insert(this);
}

CRequestHttpClient::~CRequestHttpClient() {
  Registry& registry = TheRegistry();
  std::lock_guard hold(registry.lock);
  // m_nKind must still be the kind given at construction; otherwise the pointer stays in its old
  // set and CountOlderTransfers would read a destroyed object.
  registry.live[m_nKind].erase(this);
}

void CRequestHttpClient::NoteFailure() {
  Registry& registry = TheRegistry();
  std::lock_guard hold(registry.lock);
  const plat::DWORD now = plat::ProcessClock().TickCount();
  // The unsigned difference stays right when the tick count wraps around.
  if (now - registry.lastFailure >= kFailureCountsMs) registry.failures = 0;  // the earlier ones are over
  ++registry.failures;
  registry.lastFailure = now;
}

void CRequestHttpClient::NoteSuccess() {
  Registry& registry = TheRegistry();
  std::lock_guard hold(registry.lock);
  // The count is unsigned, so taking one from 0 would wrap to a huge value.
  if (registry.failures > 0) --registry.failures;
}

float CRequestHttpClient::GetSlowDownFactor() const {
  if (m_nSpeedAdapt == 0) return 0;
  float factor = 0;
  {
    Registry& registry = TheRegistry();
    std::lock_guard hold(registry.lock);
    if (plat::ProcessClock().TickCount() - registry.lastFailure < kFailureCountsMs) factor += static_cast<float>(registry.failures) * 0.1f;
    factor += static_cast<float>(Count(registry, KIND_HTTP)) * 0.05f;
  }
  // Called after the block above has released the lock, because CountOlderTransfers takes it too.
  // Two recent failures, three live reply records and five older transfers give 0.2 + 0.15 + 0.05
  // = 0.4.
  factor += static_cast<float>(CountOlderTransfers()) * 0.01f;
  return std::min(factor, 0.75f);
}

int CRequestHttpClient::CountOlderTransfers() const {
  Registry& registry = TheRegistry();
  std::lock_guard hold(registry.lock);
  // Starts at -1 because a live transfer finds itself in the sets. Transfers created on the same
  // tick count each other.
  int count = -1;
  for (int kind : {KIND_DOWNLOAD, KIND_UPLOAD}) {
    auto found = registry.live.find(kind);
    if (found == registry.live.end()) continue;
    for (const CRequestHttpClient* other : found->second) {
      if (other->m_dwCreateTime <= m_dwCreateTime) ++count;
    }
  }
  return count;
}

std::size_t CRequestHttpClient::LiveCount(int kind) {
  Registry& registry = TheRegistry();
  std::lock_guard hold(registry.lock);
  return Count(registry, kind);
}
