/*
 * Reads and writes single settings by name through IConfigT.
 */
#include "Database/ConfigValue.h"

#include "Database/IConfigT.h"

namespace configvalue {

std::wstring Read(IConfigT& config, const std::wstring& name) {
  tagConfigItem item{name, {}};
  config.Select(item);
  return item.value;
}

bool Write(IConfigT& config, const std::wstring& name, const std::wstring& value) {
  tagConfigItem stored{name, {}};
  const tagConfigItem item{name, value};
  // Select decides first, because Update reports true even when no row has the name.
  return config.Select(stored) ? config.Update(item) : config.Insert(item);
}

}  // namespace configvalue
