#pragma once

#include <memory>

// Base64 (RFC 4648, with '=' padding, no line breaks) of a zero-terminated narrow text.

// Makes out a zeroed buffer just large enough for the encoding of text and its
// terminator. false when it cannot be had.
bool Base64AllocBuffer(const char* text, std::unique_ptr<char[]>& out);

// Writes the encoding of text and a zero byte into out, which holds at least the size
// Base64AllocBuffer gives; an empty or null text leaves out untouched.
void Base64Encode(const char* text, char* out);
