#pragma once

namespace emu {

// The path under which the service classes' requests arrive: the client's OSE_HTTP and
// OSE_HTTPS addresses end in it, and the classes append their own paths ("/devapp/...").
inline constexpr char kServiceBasePath[] = "/lumoraApp";

}  // namespace emu
