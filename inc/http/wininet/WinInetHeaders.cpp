/*
 * Turns a request's header text into the lines curl expects and tests names against HTTP's token
 * rule. The text is split at CR LF, each line is parsed into name and value, and a repeated name
 * keeps only its last value. Curl's own default headers are switched off first, then the caller's
 * lines follow.
 */
#include "http/wininet/WinInetHeaders.h"

#include <algorithm>
#include <cctype>

#include "plat/Text.h"
#include "text/CodePage.h"

namespace {

struct HeaderLine {
  std::string name;
  std::string value;
};

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool ParseLine(std::string_view line, HeaderLine& out) {
  // The length 3 is needed because the NUL would otherwise end the character set early. Refusing
  // these characters keeps one value from turning into two header lines.
  if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return false;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view name = Trim(line.substr(0, colon));
  if (!IsHttpToken(name)) return false;
  out = {std::string(name), std::string(Trim(line.substr(colon + 1)))};
  return true;
}

void Put(std::vector<HeaderLine>& lines, HeaderLine line) {
  const auto same = [&](const HeaderLine& l) { return plat::EqualsNoCase(l.name, line.name); };
  // A replaced header also moves to the end: A, B, A goes out as B, A.
  std::erase_if(lines, same);
  lines.push_back(std::move(line));
}

std::vector<HeaderLine> SplitLines(const std::string& text) {
  std::vector<HeaderLine> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    HeaderLine line;
    if (ParseLine(std::string_view(text).substr(start, end - start), line)) Put(lines, std::move(line));
    // For a last line without CR LF, end is the text's size, so start passes it and the loop ends.
    start = end + 2;
  }
  return lines;
}

bool Names(const std::vector<HeaderLine>& lines, std::string_view name) {
  return std::any_of(lines.begin(), lines.end(), [&](const HeaderLine& l) { return plat::EqualsNoCase(l.name, name); });
}

std::string CurlLine(const HeaderLine& line) {
  // Curl reads "Name:" with nothing behind it as an order to remove the header; the semicolon form
  // sends it empty.
  return line.value.empty() ? line.name + ";" : line.name + ": " + line.value;
}

}  // namespace

std::vector<std::string> RequestHeaderLines(const std::wstring& text) {
  const std::vector<HeaderLine> lines = SplitLines(WideToAnsi(text));
  std::vector<std::string> out;
  for (const char* removed : {"Accept", "Content-Type", "Expect"}) {
    // The bare colon makes curl leave out its own header of that name.
    if (!Names(lines, removed)) out.push_back(std::string(removed) + ":");
  }
  if (!Names(lines, "Pragma")) out.push_back("Pragma: no-cache");
  for (const HeaderLine& line : lines) out.push_back(CurlLine(line));
  return out;
}

bool IsHttpToken(std::string_view text) {
  // Takes unsigned char because isalnum is undefined for negative values.
  const auto token = [](unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
  };
  return !text.empty() && std::all_of(text.begin(), text.end(), token);
}
