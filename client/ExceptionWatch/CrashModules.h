#pragma once

#include <cstdint>

#include "ExceptionWatch/CrashText.h"

namespace crash {

// Appends the full path of the file mapped at address, as /proc/self/maps names it;
// nothing when no file is mapped there. Async-signal-safe (open, read, close).
void AppendModulePath(std::uintptr_t address, CrashText& text);

}  // namespace crash
