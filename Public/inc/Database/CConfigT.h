#pragma once

#include "Database/CSqliteTool.h"
#include "Database/IConfigT.h"

// T_CONFIG on the store's connection: CONFIG_NAME (primary key), CONFIG_VALUE. Values are
// stored unchanged. Any thread (see CSqliteTool).
class CConfigT : public IConfigT, public virtual CSqliteTool {
 public:
  bool CreateTable() override;
  bool Insert(const tagConfigItem& item) override;
  bool Update(const tagConfigItem& item) override;
  bool Select(tagConfigItem& item) override;
  bool SelectAll(std::vector<tagConfigItem>& list) override;
};
