#pragma once

#include <string>

// How the HTTP layers put requests into log lines: header texts with the values of their
// credential lines ("Authorization", "x-SKey") masked, bodies as their length in bytes.
std::wstring MaskedHeaderText(const std::wstring& header);
std::wstring MaskedHeaderText(const std::string& header);
std::wstring BodyLengthText(const std::string& body);
