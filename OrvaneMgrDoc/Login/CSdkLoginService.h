/*
 * Puts two callers behind one object: the log-in manager sees it as ILoginService, the token
 * refresh as ITokenService. The class declares no fields of its own, so what has to last between
 * two calls, such as the event given to TrackNetwork, is not kept in it.
 */
#pragma once

#include "Login/ILoginService.h"
#include "Token/ITokenService.h"

// The log-in manager's and the token refresh's service calls over the flat service API.
class CSdkLoginService : public ILoginService, public ITokenService {
 public:
  bool InitEx(const tagSdkInitParam& param) override;
  int ThirdLogin(const ThirdPartyAasLoginPara& para, ThirdLoginCallback callback, void* userData) override;
  int KeepActive(const tagKeepActiveParam& param, RequestCallback<tagLoginServerRet> callback) override;
  int SetTokenInfo(const std::wstring& account, const std::wstring& token, const std::wstring& deviceId) override;
  void TrackNetwork(plat::Event* event) override;
  void UntrackNetwork() override;
  bool NetworkUp() override;
  void InitHttpX(const std::wstring& address, const std::wstring& port, const std::wstring& user,
                 const std::wstring& password, unsigned accessType, unsigned proxyKind) override;
  bool GetIEProxy(std::wstring& address, std::wstring& port) override;
  void ResetProbeServer(const std::wstring& server) override;
  void AddProbeServer(const std::wstring& server) override;
  // The one method here that ILoginService does not declare; it answers ITokenService.
  int AuthTokenRefresh(tagAuthTokenRefreshRet& ret) override;
};
