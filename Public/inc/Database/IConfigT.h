#pragma once

#include <vector>

#include "Database/ConfigItem.h"

// The operations of T_CONFIG, in slot order. Single values are written through
// configvalue::Write (ConfigValue.h).
class IConfigT {
 public:
  virtual ~IConfigT() = default;

  virtual bool CreateTable() = 0;
  // False when the name exists.
  virtual bool Insert(const tagConfigItem& item) = 0;
  // True also when no row has the name.
  virtual bool Update(const tagConfigItem& item) = 0;
  // The value of item.name into item.value; false (value untouched) when not stored.
  virtual bool Select(tagConfigItem& item) = 0;
  virtual bool SelectAll(std::vector<tagConfigItem>& list) = 0;
};
