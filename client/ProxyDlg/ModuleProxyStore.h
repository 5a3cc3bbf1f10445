#pragma once

#include "ProxyDlg/IProxyStore.h"

class IModule;

// The proxy settings of the file-manager module through its queries 1263 (read) and 1259
// (store and apply). Without a module nothing is read and nothing is stored.
class ModuleProxyStore final : public IProxyStore {
 public:
  explicit ModuleProxyStore(IModule* doc) : doc_(doc) {}
  bool Read(tagProxyRecord& record) override;
  void Store(const tagProxyRecord& record) override;

 private:
  IModule* doc_;
};
