#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <mutex>
#include <vector>

namespace plat::http {

// Easy handles of ended synchronous transfers, kept with what curl keeps in a handle across
// a reset: its connections, TLS sessions and loaded CA store. The next synchronous request
// to the same server then needs neither a new connection nor a handshake. Any thread may
// take and give; a taken handle is its taker's alone. The lock is a leaf.
class EasyPool {
 public:
  EasyPool() = default;
  ~EasyPool();  // cleans up the idle handles, closing their connections
  EasyPool(const EasyPool&) = delete;
  EasyPool& operator=(const EasyPool&) = delete;

  // The handle given back last, with every option at its default; else a new one. Null
  // when curl cannot make one.
  CURL* Take();
  // Resets easy's options and keeps it; beyond a few idle handles it is cleaned up.
  void Give(CURL* easy);

 private:
  // About as many as a transfer pool's threads send at once, so that a steady stream of
  // requests keeps its handles and their connections (each new connection loads the CA
  // store and shakes hands).
  static constexpr std::size_t kMaxIdle = 16;

  std::mutex lock_;
  std::vector<CURL*> idle_;
};

}  // namespace plat::http
