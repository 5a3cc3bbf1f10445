/*
 * Parses header text without keeping any state. Request headers are wide and go through
 * SplitHeaderView into a map whose names match by exact case; response blocks are narrow and are
 * scanned line by line, with names compared without case. Both split a line at its first colon, so
 * a value may hold further colons. RequestedSize works on the map that ParseHeaderText fills.
 */
#include "http/curl/HttpHeaderText.h"

#include <algorithm>

#include "plat/Text.h"
#include "text/NumberText.h"

namespace {

template <class Char>
bool IsBlank(Char c) {
  return c == ' ' || c == '\t';
}

template <class String>
String TrimLeft(const String& text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

template <class String>
String TrimRight(String text) {
  while (!text.empty() && IsBlank(text.back())) text.pop_back();
  return text;
}

// The first line of a block, leading blanks and line breaks removed, in upper case.
std::string StatusLine(const std::string& block) {
  std::size_t start = 0;
  while (start < block.size() && IsBlank(block[start])) ++start;
  while (start < block.size() && (block[start] == '\r' || block[start] == '\n')) ++start;
  // Without a CR LF, find gives npos, and npos - start still exceeds what is left, so substr takes
  // the rest of the block.
  std::string line = block.substr(start, block.find("\r\n", start) - start);
  // Only ASCII letters change, whatever the locale, so "http/1.1" passes the "HTTP" test in
  // StatusCodeOf.
  std::transform(line.begin(), line.end(), line.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  return line;
}

// The leading digits of a text, 0 when there are none.
plat::INT64 LeadingNumber(const std::wstring& text) {
  // Looking at the first character keeps signs and letters away from the converter: "-500" gives
  // 0.
  return text.empty() || text[0] < L'0' || text[0] > L'9' ? 0 : WStringToInt64(text);
}

}  // namespace

namespace {

// The parts of a header line, leading blanks of the value and its line end removed.
bool SplitHeaderView(std::wstring_view line, std::wstring_view& name, std::wstring_view& value) {
  // The name and value are views into the caller's line and are valid only as long as its text;
  // both callers copy them into strings.
  const std::size_t colon = line.find(L':');
  if (colon == std::wstring_view::npos) return false;
  name = line.substr(0, colon);
  while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
  value = line.substr(colon + 1);
  while (!value.empty() && IsBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && (value.back() == L'\r' || value.back() == L'\n')) value.remove_suffix(1);
  return true;
}

}  // namespace

bool SplitHeaderLine(const std::wstring& line, std::wstring& name, std::wstring& value) {
  std::wstring_view nameView, valueView;
  if (!SplitHeaderView(line, nameView, valueView)) return false;
  name = nameView;
  value = valueView;
  return true;
}

void ParseHeaderText(const std::wstring& text, std::map<std::wstring, std::wstring>& headers) {
  const std::wstring_view all(text);
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find(L"\r\n", start);
    // The piece keeps its CR LF, which SplitHeaderView strips; next lies beyond start, so the loop
    // ends even without a final line break.
    std::size_t next = end == std::wstring_view::npos ? all.size() : end + 2;
    std::wstring_view name, value;
    if (SplitHeaderView(all.substr(start, next - start), name, value)) {
      headers.insert_or_assign(std::wstring(name), std::wstring(value));
    }
    start = next;
  }
}

int StatusCodeOf(const std::string& block) {
  if (block.empty()) return 0;
  std::string line = StatusLine(block);
  std::size_t space = line.find(' ');
  if (line.rfind("HTTP", 0) != 0 || space == std::string::npos) return -1;
  std::string rest = TrimLeft(line.substr(space + 1));
  std::size_t next = rest.find(' ');
  // The code must be followed by a blank: "HTTP/1.1 200 OK" gives "200", while "HTTP/1.1 200"
  // gives empty text and so -2.
  std::string code = TrimRight(next == std::string::npos ? std::string() : rest.substr(0, next));
  if (code.empty()) return -2;
  int value = StringToInt(code);
  // Converting back and comparing rejects whatever the number alone would hide: "0200" reads as
  // 200 but prints as "200", so the result is -3.
  return std::to_string(value) == code ? value : -3;
}

std::optional<std::string> ResponseHeaderValue(const std::string& block, std::string_view name) {
  std::size_t start = 0;
  while (start < block.size()) {
    std::size_t end = block.find("\r\n", start);
    if (end == std::string::npos) end = block.size();
    std::string_view line(block.data() + start, end - start);
    std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && plat::EqualsNoCase(TrimRight(std::string(line.substr(0, colon))), name)) {
      return TrimRight(TrimLeft(std::string(line.substr(colon + 1))));
    }
    // For a last line without CR LF this passes the block's size, which ends the loop.
    start = end + 2;
  }
  return std::nullopt;
}

RequestRange ParseRequestRange(const std::wstring& value) {
  std::size_t equals = value.find(L'=');
  std::wstring spec = TrimLeft(equals == std::wstring::npos ? value : value.substr(equals + 1));
  RequestRange range;
  range.start = LeadingNumber(spec);
  // "bytes=100-199" gives start 100 and end 199, "bytes=100-" leaves end unset, and "bytes=-500"
  // gives start 0 and end 500.
  std::size_t dash = spec.rfind(L'-');
  std::wstring after = dash == std::wstring::npos ? std::wstring() : spec.substr(dash + 1);
  if (!after.empty() && after[0] >= L'0' && after[0] <= L'9') range.end = LeadingNumber(after);
  return range;
}

plat::UINT64 RequestedSize(const std::map<std::wstring, std::wstring>& headers) {
  plat::INT64 size = 0;
  if (auto range = headers.find(L"Range"); range != headers.end()) {
    RequestRange parsed = ParseRequestRange(range->second);
    // "bytes=100-199" gives 99, then 100, since both ends count. An open "bytes=100-" gives -100,
    // returned as 0; contentSize is not consulted once a Range is present.
    size = parsed.end.value_or(0) - parsed.start;
    if (size > 0) ++size;
  } else if (auto content = headers.find(L"contentSize"); content != headers.end()) {
    size = WStringToInt64(TrimLeft(content->second));
  }
  return size > 0 ? static_cast<plat::UINT64>(size) : 0;
}

std::string HeaderBlockForLog(const std::string& block) {
  std::string out;
  std::size_t start = 0;
  while (start < block.size()) {
    std::size_t end = block.find("\r\n", start);
    std::size_t next = end == std::string::npos ? block.size() : end + 2;
    std::string line = block.substr(start, next - start);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos && plat::EqualsNoCase(TrimRight(line.substr(0, colon)), "Set-Cookie")) {
      // The line end is put back only if there was one, so the log keeps the block's line
      // structure.
      line = line.substr(0, colon + 1) + " ******" + (end == std::string::npos ? "" : "\r\n");
    }
    out += line;
    start = next;
  }
  return out;
}
