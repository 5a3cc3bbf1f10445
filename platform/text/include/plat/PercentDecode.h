#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plat/Export.h"

namespace plat {

// The bytes of a percent-encoded text ("%41" is "A"; '+' stays '+'); nothing for a broken
// escape or an escaped NUL.
ORVANE_EXPORT std::optional<std::string> PercentDecode(std::string_view text);

}  // namespace plat
