#pragma once

#include <string>

// MD5 of bytes as 32 hexadecimal characters in the case asked for; empty on a failure of
// the digest library.
std::string Md5Text(const std::string& bytes, bool upper);
