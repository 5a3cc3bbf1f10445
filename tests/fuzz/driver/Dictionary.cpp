/*
 * Turns a dictionary file into raw byte strings: ReadDictionary walks the lines and passes each
 * one that is neither blank nor a comment to ParseDictionaryLine, which decodes what lies between
 * the first and last quote. The first bad line ends the read, and tokens of earlier lines stay in
 * the caller's vector.
 */
#include "Dictionary.h"

#include <fstream>

namespace fuzz {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ParseDictionaryLine(const std::string& line, std::string& token) {
  const auto open = line.find('"');
  const auto close = line.rfind('"');
  // A single quote makes both searches meet at one position; an empty pair "" passes and gives an
  // empty token.
  if (open == std::string::npos || close == open) return false;
  token.clear();
  for (std::size_t i = open + 1; i < close; ++i) {
    if (line[i] != '\\') {
      token += line[i];
      continue;
    }
    // A backslash just before the closing quote has nothing to escape.
    if (++i >= close) return false;
    if (line[i] == 'x') {
      // Both digits must lie before the closing quote; \x4a gives 4 * 16 + 10 = 74.
      if (i + 2 >= close) return false;
      const int hi = HexDigit(line[i + 1]), lo = HexDigit(line[i + 2]);
      if (hi < 0 || lo < 0) return false;
      token += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      token += line[i];
    }
  }
  return true;
}

bool ReadDictionary(const std::string& path, std::vector<std::string>& tokens, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line, token;
  for (int number = 1; std::getline(in, line); ++number) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    if (!ParseDictionaryLine(line, token)) {
      error = path + ":" + std::to_string(number) + ": no quoted token";
      return false;
    }
    tokens.push_back(token);
  }
  return true;
}

}  // namespace fuzz
