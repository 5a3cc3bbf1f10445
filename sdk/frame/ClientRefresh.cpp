#include "ClientRefresh.h"

#include <mutex>
#include <optional>
#include <cstdint>

#include "server/src/aas/Aas.h"
#include "server/src/disk/ICatalog.h"
#include "server/src/disk/IContent.h"
#include "server/src/transfer/IUploadAndDownload.h"

namespace sdk {
namespace {

struct Session {
  std::uint64_t generation;  // CAas::InitGeneration: the account layer initialised the class since
  std::wstring user;
  std::wstring address;
  std::wstring token;
  std::wstring deviceId;
  std::wstring sessionId;

  bool operator==(const Session&) const = default;
};

using ClientInit = void (*)(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                            const std::wstring&);

// What the last refresh gave one request class.
struct RefreshedClient {
  ClientInit init;
  std::optional<Session> last;
};

// Taken before the account layer's session lock and the header lock (the getters and the
// inits take those); never taken under either.
std::mutex g_refreshLock;

void Refresh(RefreshedClient& client, const std::wstring& deviceId) {
  std::lock_guard guard(g_refreshLock);
  Session now{CAas::InitGeneration(), CAas::GetUser(), CAas::GetAppAddress(), CAas::GetToken(),
              deviceId.empty() ? CAas::GetDeviceID() : deviceId, CAas::GetAppSessionID()};
  if (client.last == now) return;
  client.init(now.user, now.address, now.token, now.deviceId, now.sessionId);
  client.last = std::move(now);
}

RefreshedClient g_catalog{&CICatalog::init, std::nullopt};
RefreshedClient g_content{&CIContent::InitIContent, std::nullopt};
RefreshedClient g_transfer{&CIUploadAndDownload::InitIUploadAndDownload, std::nullopt};

}  // namespace

void RefreshCatalog(const std::wstring& deviceId) { Refresh(g_catalog, deviceId); }
void RefreshContent() { Refresh(g_content, {}); }
void RefreshTransfer(const std::wstring& deviceId) { Refresh(g_transfer, deviceId); }

std::wstring SessionId() { return CAas::GetAppSessionID(); }

}  // namespace sdk
