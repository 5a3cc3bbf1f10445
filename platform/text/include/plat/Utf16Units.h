#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plat/Export.h"

// Wide text (UTF-32 here) measured as Qt's text positions and the client's length limits
// count it: in UTF-16 units, where a character beyond U+FFFF takes two (a surrogate pair).
// Where an index, a length or a limit crosses between std::wstring and Qt, or is checked
// against a limit, it goes through these. Utf16Length (plat/Text.h) gives a whole text's
// length. No function here leaves half of a pair.
namespace plat {

// The UTF-16 position of text[index]: the units of the characters before it. An index past
// the end gives the length.
ORVANE_EXPORT std::size_t Utf16Position(std::wstring_view text, std::size_t index);

// The index of the character at a UTF-16 position; a position inside a pair gives that
// pair's character, a position past the end the text's size.
ORVANE_EXPORT std::size_t WideIndex(std::wstring_view text, std::size_t position);

// The longest beginning of text that takes at most `units` UTF-16 units.
ORVANE_EXPORT std::wstring_view CutToUtf16Units(std::wstring_view text, std::size_t units);

// How many of the first units of UTF-16 text (a QString's) may be kept within `units`
// without keeping the first half of a pair alone.
ORVANE_EXPORT std::size_t FitUtf16Units(std::u16string_view text, std::size_t units);

// Removes the unpaired surrogates of UTF-16 text, which a cut inside a pair leaves behind;
// a caret *position, when given, keeps its place in the text around it. The units removed.
ORVANE_EXPORT std::size_t DropUnpairedSurrogates(std::u16string& text, std::size_t* position = nullptr);

}  // namespace plat
