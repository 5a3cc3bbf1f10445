#pragma once

#include <string>

namespace plat::http {

// A client's proxy as each of its transfers copies it (UTF-8). Never logged.
struct ProxySetting {
  std::string address;  // empty: no proxy
  std::string user;
  std::string password;
  unsigned type = 0;  // HttpProxyType
};

}  // namespace plat::http
