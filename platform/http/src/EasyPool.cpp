#include "EasyPool.h"

namespace plat::http {

EasyPool::~EasyPool() {
  for (CURL* easy : idle_) curl_easy_cleanup(easy);
}

CURL* EasyPool::Take() {
  {
    std::lock_guard lock(lock_);
    if (!idle_.empty()) {
      CURL* easy = idle_.back();
      idle_.pop_back();
      return easy;
    }
  }
  return curl_easy_init();
}

void EasyPool::Give(CURL* easy) {
  if (easy == nullptr) return;
  // A reset forgets the cookie-file list that a request set up but never ran, without
  // freeing it: clear it first.
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, nullptr);
  curl_easy_reset(easy);
  {
    std::lock_guard lock(lock_);
    if (idle_.size() < kMaxIdle) {
      idle_.push_back(easy);
      return;
    }
  }
  curl_easy_cleanup(easy);
}

}  // namespace plat::http
