#pragma once
// Reads a fuzzing dictionary in libFuzzer's format: one token per line, written as
// name="value" or "value", with \\, \" and \xNN escapes; blank lines and # comments skipped.

#include <string>
#include <vector>

namespace fuzz {

// The tokens of the file at path; false when it cannot be read or a line is malformed
// (error then names the line).
bool ReadDictionary(const std::string& path, std::vector<std::string>& tokens, std::string& error);

// One line's token; false when the line holds no quoted token.
bool ParseDictionaryLine(const std::string& line, std::string& token);

}  // namespace fuzz
