#pragma once

#include <string>

namespace sigvault {

// AES-128-ECB with PKCS#7 block filling. False for a key that is not 16 bytes, and when
// decrypting, for input that is empty, not whole blocks, or wrongly filled.
bool AesEcbEncrypt(const std::string& key, const std::string& plain, std::string* cipher);
bool AesEcbDecrypt(const std::string& key, const std::string& cipher, std::string* plain);

}  // namespace sigvault
