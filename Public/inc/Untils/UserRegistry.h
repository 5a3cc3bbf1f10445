#pragma once

#include <string>

// String values under HKEY_CURRENT_USER of the platform's registry store (plat/Registry.h);
// key paths use '\\' ("SOFTWARE\\Veltrane\\Orvanemgr").

// Reads a string value. false when the key or value is missing, is not a string, or is
// longer than 126 UTF-16 units (it would not fit 255 bytes with its terminator); value is
// then untouched.
bool ReadUserRegString(const std::wstring& key, const std::wstring& name, std::wstring& value);

// Writes a string value, creating the key as needed; true when it was written.
bool WriteRegString(const std::wstring& key, const std::wstring& name, const std::wstring& text);
