#pragma once

#include <string>

// The web XML as it may appear in a log line: the content of every element whose name holds
// "token", "ticket", "pass", "pwd" or "secret" (any case) becomes "***", up to its end tag,
// or to the end of the text when the element is not closed.
std::wstring MaskWebXml(const std::wstring& text);
