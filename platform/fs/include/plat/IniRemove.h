#pragma once

#include <string>

#include "plat/Export.h"

namespace plat {

// Deletes an ini file outside the program folder together with the lock file its writers
// share (plat/Ini.h); true when neither is left.
ORVANE_EXPORT bool IniDeleteFile(const std::wstring& file);

}  // namespace plat
