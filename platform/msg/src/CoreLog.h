#pragma once

#include <string>

#include "plat/WinTypes.h"

namespace plat {

// Hands one line to the message log's sink. Call it outside every lock of the core.
void WriteCoreLog(const std::string& line);

// The stall limit of cross-thread sends in ms; 0 when the watch is off.
DWORD SendStallLimit();

}  // namespace plat
