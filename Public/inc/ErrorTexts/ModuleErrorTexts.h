#pragma once

#include <cstdint>
#include <string>

// The result-code texts of a plug-in module: a content map (the content table, then the
// common one) and a log-in map (the log-in table, then the common one), each row under
// its full code, the first text of a code kept. A lookup takes the code, then
// code % 100000 (keeping the code's sign), then "系统异常,请稍后重试".

// Fills both maps; does nothing when both hold rows already. Call once when the module
// loads, before any other thread of it looks a code up.
void InitErrorTextMaps();

// Any thread; each call returns its own copy.
std::wstring GetContentErrorText(std::int32_t code);
std::wstring GetLoginErrorText(std::int32_t code);
