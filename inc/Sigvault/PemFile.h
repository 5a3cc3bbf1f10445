#pragma once

#include <string>

#include "OpenSslTypes.h"

namespace sigvault {

// The first certificate of a PEM file; null when the file is missing or holds none.
X509Ptr ReadCertificate(const std::string& path);

// Appends every certificate of a PEM file to stack; false when the file is missing or holds
// none.
bool AppendCertificates(const std::string& path, STACK_OF(X509) * stack);

}  // namespace sigvault
