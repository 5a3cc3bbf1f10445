#pragma once

#include "PlugInContract/ProxyRecord.h"

// Where the proxy dialog reads and hands back the proxy settings (the file-manager module,
// which keeps, stores and applies them). GUI thread; outlives the dialog.
class IProxyStore {
 public:
  // Fills the record with the stored type and entries; false when nothing answers (the
  // record then stays as it came).
  virtual bool Read(tagProxyRecord& record) = 0;
  // Stores and applies the settings.
  virtual void Store(const tagProxyRecord& record) = 0;

 protected:
  ~IProxyStore() = default;
};
