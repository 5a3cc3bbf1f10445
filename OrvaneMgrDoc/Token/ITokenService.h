#pragma once

#include <string>

#include "server/src/aas/AasRecords.h"

// The service calls of the token refresh. Any thread; each call blocks for its request.
class ITokenService {
 public:
  virtual ~ITokenService() = default;

  // One synchronous refresh of the token the service library holds: 0 with ret filled,
  // else the service's result (negative for a transport failure).
  virtual int AuthTokenRefresh(tagAuthTokenRefreshRet& ret) = 0;
  // Installs a session in the service library: 0, non-zero when account or token is empty.
  virtual int SetTokenInfo(const std::wstring& account, const std::wstring& token, const std::wstring& deviceId) = 0;
};
