#pragma once

#include <string>

namespace sigvault {

// data encrypted with the RSA key of the first certificate in certPath, RSA-OAEP with
// SHA-256 (digest and mask), as upper-case hexadecimal text. False when the file holds no
// certificate, its key is not RSA, or data is too long for one block of that key.
bool EncryptToCertificate(const std::string& certPath, const std::string& data, std::string* hex);

}  // namespace sigvault
