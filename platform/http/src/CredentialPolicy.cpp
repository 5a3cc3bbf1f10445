/*
 * Keeps one policy for the process behind a lock: each setter replaces its own half, and readers
 * get a copy that later calls leave unchanged.
 */
#include "CredentialPolicy.h"

#include <mutex>
#include <utility>

#include "plat/Text.h"

namespace plat::http {

namespace {

struct Store {
  std::mutex lock;
  CredentialPolicy policy;
};

Store& TheStore() {
  // Never deleted, so threads still running during static destruction can use it.
  static Store* store = new Store;
  return *store;
}

}  // namespace

CredentialPolicy CredentialPolicy::Current() {
  CredentialPolicy policy;
  {
    std::lock_guard hold(TheStore().lock);
    policy = TheStore().policy;
  }
  // Added to the copy, so SetFields cannot drop them.
  for (const char* name : {"authorization", "proxy-authorization", "cookie"}) policy.fields.emplace_back(name);
  return policy;
}

void CredentialPolicy::SetFields(std::vector<std::string> fields) {
  for (std::string& field : fields) field = ToLowerAscii(field);
  std::lock_guard hold(TheStore().lock);
  TheStore().policy.fields = std::move(fields);
}

void CredentialPolicy::SetCheck(RedirectCheck trusted) {
  std::lock_guard hold(TheStore().lock);
  TheStore().policy.trusted = trusted;
}

}  // namespace plat::http
