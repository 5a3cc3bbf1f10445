#pragma once

#include <cstddef>
#include <string>

#include "plat/WinTypes.h"

namespace support {

// How many threads of this process carry name (as the kernel keeps it, at most 15 bytes),
// read from /proc/self/task; whether one does.
std::size_t ThreadsNamed(const std::string& name);
bool HasThreadNamed(const std::string& name);

// True once no thread of this process carries name; false when one still does after ms
// (real time). A thread stays listed for a moment after its join has returned, until the
// kernel has reaped it: a test that checks that threads were joined waits with this
// instead of looking once.
bool NoThreadNamedWithin(const std::string& name, plat::DWORD ms = 10000);
// The same for at most count threads carrying name.
bool AtMostThreadsNamedWithin(const std::string& name, std::size_t count, plat::DWORD ms = 10000);

}  // namespace support
