#pragma once

#include <string>
#include <string_view>

#include "plat/Export.h"
#include "plat/WinTypes.h"

// Secrets kept for the current user, where the client used the Windows user data-protection
// service (no extra entropy, no prompt).
//
// Protected form (bytes): the marker 00 50 44 01 ("\0PD" and format version 1), a 12-byte
// random nonce, the AES-256-GCM ciphertext and its 16-byte tag; the marker is authenticated
// with the data. A value the client wrote in the clear is text, and text never starts with a
// NUL byte, so a clear value is never taken for a protected one. Any value that starts with
// "\0PD" is treated as protected, whatever its version byte.
//
// The key: 32 random bytes in ConfigDir()/protect.key (mode 0600), made by the first
// protection. Two processes making it at once end up with one key. A key file that is not a
// private regular file of this user with exactly 32 bytes is refused (ERROR_ACCESS_DENIED),
// never repaired. A value protected under another key fails authentication.
//
// Results: ERROR_SUCCESS; ERROR_INVALID_PARAMETER for a protected value that fails
// authentication (altered, cut short, another key, unknown version) -- no plain text is ever
// guessed; ERROR_FILE_NOT_FOUND when a protected value must be opened and no key exists;
// ERROR_ACCESS_DENIED as above; other codes when the key file cannot be read or written.
// On failure *out is left empty. All functions are safe on any thread.
namespace plat {

ORVANE_EXPORT DWORD ProtectData(std::string_view plain, std::string* out);
// A value without the marker is returned as it is (a value stored in the clear).
ORVANE_EXPORT DWORD UnprotectData(std::string_view stored, std::string* out);

// For values stored as text (ini files, database columns): the protected form in Base64.
ORVANE_EXPORT DWORD ProtectText(std::string_view plain, std::string* base64);
// Base64 of a protected value gives back the plain text. Any other text is a value stored in
// the clear and is returned as it is, even when it happens to be valid Base64, unless it
// decodes to something with a version-1 value's marker and length (a clear text would have
// to start with "AFBEA" and run to 44 characters); that must authenticate.
ORVANE_EXPORT DWORD UnprotectText(std::string_view stored, std::string* plain);

}  // namespace plat
