#pragma once

#include <string>

#include "QuorelSdk/SdkInitParam.h"
#include "server/src/aas/AasRecords.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/login/LoginRecords.h"

namespace plat {
class Event;
}

// The service API calls of the log-in manager. Any thread. Callbacks run on a thread of
// the service library, never on the caller's.
class ILoginService {
 public:
  virtual ~ILoginService() = default;

  virtual bool InitEx(const tagSdkInitParam& param) = 0;
  // The sign-in; the answer reaches callback with userData in the response's first field.
  // -10 when the network is unavailable (no answer follows).
  virtual int ThirdLogin(const ThirdPartyAasLoginPara& para, ThirdLoginCallback callback, void* userData) = 0;
  // Exchanges a portal cookie for the web domains' tokens; the answer reaches callback.
  virtual int KeepActive(const tagKeepActiveParam& param, RequestCallback<tagLoginServerRet> callback) = 0;
  // Installs a session: 0, non-zero when account or token is empty.
  virtual int SetTokenInfo(const std::wstring& account, const std::wstring& token, const std::wstring& deviceId) = 0;

  // The network tracker: event (owned by the caller, alive until Untrack) is set at every
  // change of the network state; tracking starts once.
  virtual void TrackNetwork(plat::Event* event) = 0;
  virtual void UntrackNetwork() = 0;
  virtual bool NetworkUp() = 0;

  // The proxy of both HTTP engines (proxyKind 0 HTTP, 5 SOCKS 5) and the browser's proxy.
  virtual void InitHttpX(const std::wstring& address, const std::wstring& port, const std::wstring& user,
                         const std::wstring& password, unsigned accessType, unsigned proxyKind) = 0;
  virtual bool GetIEProxy(std::wstring& address, std::wstring& port) = 0;
  // The tracker's probe list: replaced by one server, or one server added.
  virtual void ResetProbeServer(const std::wstring& server) = 0;
  virtual void AddProbeServer(const std::wstring& server) = 0;
};
