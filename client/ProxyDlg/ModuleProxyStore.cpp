/*
 * Passes the proxy record to the module by address, in the first argument of Sync.
 */
#include "ProxyDlg/ModuleProxyStore.h"

#include "PlugInContract/IModule.h"

namespace {

constexpr int kStoreProxy = 1259;
constexpr int kReadProxy = 1263;

}  // namespace

bool ModuleProxyStore::Read(tagProxyRecord& record) {
  if (doc_ == nullptr) return false;
  doc_->Sync(kReadProxy, reinterpret_cast<plat::WPARAM>(&record), 0);
  // True tells only that there was a module to ask; the result of Sync is not used.
  return true;
}

void ModuleProxyStore::Store(const tagProxyRecord& record) {
  if (doc_ != nullptr) doc_->Sync(kStoreProxy, reinterpret_cast<plat::WPARAM>(&record), 0);
}
