#pragma once

#include <optional>
#include <string>

// The result code of a service reply: the attribute "resultCode" of the top-level element
// "result", or, when that is empty, the text of its child element "resultCode". nullopt
// when the body has no "result" element; empty text when it carries no code.
std::optional<std::wstring> ReadResultCode(const std::wstring& body);
