#pragma once

#include <string>

namespace sigvault {

// Hands a result to the caller's buffer of *length bytes: raw bytes, or text with a NUL
// after it. False, with neither buffer nor length written, when it does not fit or the
// arguments are unusable; otherwise *length is the size of the result without the NUL.
bool GiveBytes(const std::string& result, unsigned char* out, int* length);
bool GiveText(const std::string& result, char* out, int* length);

// The caller's input as bytes; false for a null pointer with a non-zero length or a
// negative length.
bool TakeBytes(const unsigned char* data, int length, std::string* bytes);

}  // namespace sigvault
