#pragma once

#include <string>

namespace support {

// Whether a thread of this process carries name (as the kernel keeps it, at most 15
// bytes), read from /proc/self/task.
bool HasThreadNamed(const std::string& name);

}  // namespace support
