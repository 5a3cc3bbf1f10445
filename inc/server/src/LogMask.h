#pragma once

#include <string>
#include <string_view>

// The text with the value of every "Authorization" and "x-SKey" header (name in any case,
// then optional blanks and ':') replaced by asterisks up to the end of its line.
std::string MaskCredentials(std::string_view text);
