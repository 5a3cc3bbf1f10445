#pragma once

#include <string>

namespace sigvault {

// The one certificate the library trusts: base.pem in the folder Cert of the program
// folder, both names found without regard to case. It ships with the program and nothing
// the server sends replaces it.
std::string TrustAnchorPath();

}  // namespace sigvault
