#pragma once

#include <string>

// LIKE patterns built from a caller's text, with '\' as the escape character: every '%', '_'
// and '\' of the text matches only itself. Statements name it with ESCAPE '\'.
namespace likepattern {

// The text itself (no wildcard added).
std::wstring Escaped(const std::wstring& text);
// Texts that begin with prefix.
inline std::wstring StartingWith(const std::wstring& prefix) { return Escaped(prefix) + L'%'; }
// Texts that end with suffix.
inline std::wstring EndingWith(const std::wstring& suffix) { return L'%' + Escaped(suffix); }

}  // namespace likepattern
