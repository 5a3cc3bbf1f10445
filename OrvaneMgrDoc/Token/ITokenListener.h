#pragma once

#include <string>

// What the token refresh needs of the signed-in session. Called on the refresh worker.
class ITokenListener {
 public:
  // The signed-in account, whose session a new token renews.
  virtual std::wstring TokenAccount() = 0;
  // An outcome for the windows: 0 after a forced refresh succeeded, CTokenManager::kClosed
  // or CTokenManager::kInvalid when the worker gives up.
  virtual void OnTokenResult(int code) = 0;

 protected:
  ~ITokenListener() = default;
};
