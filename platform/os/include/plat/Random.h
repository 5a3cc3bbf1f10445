#pragma once

#include <cstddef>
#include <string>

#include "plat/Export.h"

namespace plat {

// n bytes from the kernel's generator (getrandom), fit for keys and nonces. Blocks only
// early in boot, until the kernel's pool is ready. Empty (for n > 0) if the kernel refused.
ORVANE_EXPORT std::string RandomBytes(std::size_t n);

enum class GuidForm {
  Braced,  // "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}", the Windows text form
  Bare,    // the same without the braces
};

// A new random (version 4, RFC 4122 variant) GUID in upper-case hex; empty if no random
// bytes could be had.
ORVANE_EXPORT std::string NewGuidString(GuidForm form = GuidForm::Braced);

}  // namespace plat
