#pragma once

#include <string>
#include <string_view>

#include "plat/Export.h"

namespace plat {

// The bytes with every byte but RFC 3986's unreserved ones (A-Z, a-z, 0-9, "-._~") as "%XX"
// in upper-case hex, a blank as "%20": safe as any one component of a URL's path or query.
ORVANE_EXPORT std::string PercentEncode(std::string_view bytes);

// The same for a value of a form-encoded query ("key=value&..."), but a blank as "+".
ORVANE_EXPORT std::string FormEncode(std::string_view bytes);

}  // namespace plat
