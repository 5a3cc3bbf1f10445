/*
 * Converts a header map to a curl list, checking each name and value on the way. Build sends every
 * entry through Add, which also notes gzip and the content length for the accessors, and Append
 * owns the growth of the list.
 */
#include "HeaderList.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "plat/Text.h"
#include "plat/http/HttpTypes.h"

namespace plat::http {

namespace {

// Computed at compile time; bytes of 0x80 and up stay false, so non-ASCII names are no tokens.
constexpr std::array<bool, 256> kTokenChars = [] {
  std::array<bool, 256> chars{};
  for (char c = '0'; c <= '9'; ++c) chars[static_cast<unsigned char>(c)] = true;
  for (char c = 'A'; c <= 'Z'; ++c) chars[static_cast<unsigned char>(c)] = chars[static_cast<unsigned char>(c - 'A' + 'a')] = true;
  for (char c : std::string_view("!#$%&'*+-.^_`|~")) chars[static_cast<unsigned char>(c)] = true;
  return chars;
}();

bool IsTokenChar(char c) { return kTokenChars[static_cast<unsigned char>(c)]; }

// name in any case is lower, which is lower case.
bool IsNamed(std::string_view name, std::string_view lower) {
  if (name.size() != lower.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// The explicit length 3 keeps the NUL in the search set; without it the literal would end there.
bool IsFieldValue(const std::string& value) { return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

// "42" gives 42; "42x" is refused because parsing stops before the end, and "-1" for its sign.
bool ParseLength(const std::string& value, std::int64_t& out) {
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0;
}

}  // namespace

bool HeaderList::IsToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

// curl does not copy a header list set on a handle, so this object must outlive the transfer using
// it.
HeaderList::~HeaderList() { curl_slist_free_all(list_); }

// Stops at the first failure and keeps the lines already added. A second call would extend the
// same list.
int HeaderList::Build(const std::map<std::wstring, std::wstring>& headers) {
  for (const auto& [name, value] : headers) {
    if (int code = Add(ToUtf8(name), ToUtf8(value))) return code;
  }
  return Append("Expect:");
}

int HeaderList::Add(const std::string& name, const std::string& value) {
  if (!IsToken(name) || !IsFieldValue(value)) return HTTP_FAIL_ADD_HEADER;
  // Dropped without an error, since Build adds its own Expect line last.
  if (IsNamed(name, "expect")) return 0;
  if (IsNamed(name, "accept-encoding")) gzip_ = ToLowerAscii(value).find("gzip") != std::string::npos;
  if (IsNamed(name, "content-length") && !ParseLength(value, contentLength_)) return HTTP_FAIL_ADD_HEADER;
  return Append(value.empty() ? name + ";" : name + ": " + value);
}

int HeaderList::Append(const std::string& line) {
  curl_slist* grown = curl_slist_append(list_, line.c_str());
  if (grown == nullptr) return HTTP_FAIL_NO_MEMORY;
  // Assigned only after the check: a failed append leaves the old list intact, and the destructor
  // still has to free it.
  list_ = grown;
  return 0;
}

}  // namespace plat::http
