/*
 * Binds the service interface to the library's flat functions: the methods forward their arguments
 * and hand back the library's result, with little more than small conversions between them.
 */
#include "Login/CSdkLoginService.h"

#include "QuorelSdk/SdkEvent.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkSetup.h"

// The leading :: reaches the library's function; without it the name would find this method first.
// The same holds for the other methods that share a name with the function they call.
bool CSdkLoginService::InitEx(const tagSdkInitParam& param) { return ::InitEx(&param); }

int CSdkLoginService::ThirdLogin(const ThirdPartyAasLoginPara& para, ThirdLoginCallback callback, void* userData) {
  ThirdPartyAasLoginRsp rsp;  // the library answers through callback with a copy of its own
  return thirdlogin(para, rsp, callback, userData);
}

int CSdkLoginService::KeepActive(const tagKeepActiveParam& param, RequestCallback<tagLoginServerRet> callback) {
  return ::KeepActive(param, callback);
}

int CSdkLoginService::SetTokenInfo(const std::wstring& account, const std::wstring& token,
                                   const std::wstring& deviceId) {
  return ::SetTokenInfo(account, token, deviceId);
}

void CSdkLoginService::TrackNetwork(plat::Event* event) {
  // The event is attached before tracking starts, so it is in place for the tracker's first
  // signal.
  InternetTrackAttach(event);
  InternetTrackStartNetTrack();
}

void CSdkLoginService::UntrackNetwork() { InternetTrackDeAttach(); }

// Any non-zero state counts as up.
bool CSdkLoginService::NetworkUp() { return InternetTrackCheckNetState() != 0; }

void CSdkLoginService::InitHttpX(const std::wstring& address, const std::wstring& port, const std::wstring& user,
                                 const std::wstring& password, unsigned accessType, unsigned proxyKind) {
  ::InitHttpX(address, port, user, password, accessType, proxyKind);
}

bool CSdkLoginService::GetIEProxy(std::wstring& address, std::wstring& port) { return ::GetIEProxy(address, port); }

// The pointer from c_str is valid only while server lives.
void CSdkLoginService::ResetProbeServer(const std::wstring& server) { InternetTrackResetServer(server.c_str()); }

void CSdkLoginService::AddProbeServer(const std::wstring& server) { InternetTrackSetServer(server.c_str()); }

int CSdkLoginService::AuthTokenRefresh(tagAuthTokenRefreshRet& ret) {
  tagAuthTokenRefreshPara para;  // empty: the library uses the session it holds
  // The outcome comes back twice: the code as the return value, the details in ret.
  return authTokenRefresh(para, ret, nullptr);
}
