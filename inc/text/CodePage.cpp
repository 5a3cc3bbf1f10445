/*
 * Converts text by way of plat's UTF-8 functions, with each public form wrapped in NoThrow
 * directly or through another form. The ANSI names forward to the UTF-8 ones because both mean the
 * same bytes here.
 */
#include "text/CodePage.h"

#include <new>
#include <string_view>

#include "plat/Text.h"

namespace {

// Only bad_alloc becomes an empty result; any other exception would leave a noexcept function and
// end the process.
template <class Fn>
auto NoThrow(Fn fn) noexcept -> decltype(fn()) {
  try {
    return fn();
  } catch (const std::bad_alloc&) {
    return {};
  }
}

template <class Char>
std::basic_string_view<Char> ToFirstZero(const std::basic_string<Char>& text) {
  return std::basic_string_view<Char>(text.c_str());
}

// Going through wide text keeps well-formed bytes and replaces malformed ones with U+FFFD, so this
// is no plain copy.
std::string Recode(std::string_view text) { return plat::ToUtf8(plat::FromUtf8(text)); }

}  // namespace

std::wstring Utf8ToWide(const std::string& text) {
  return NoThrow([&] { return plat::FromUtf8(text); });
}

std::string WideToUtf8(const std::wstring& text) {
  return NoThrow([&] { return plat::ToUtf8(text); });
}

std::wstring AnsiToWide(const std::string& text) { return Utf8ToWide(text); }

std::string WideToAnsi(const std::wstring& text) { return WideToUtf8(text); }

std::string Utf8ToAnsi(const std::string& text) {
  return NoThrow([&] { return Recode(text); });
}

std::string AnsiToUtf8(const std::string& text) { return Utf8ToAnsi(text); }

std::string AnsiToUtf8Z(const std::string& text) {
  return NoThrow([&] { return Recode(ToFirstZero(text)); });
}

std::string Utf8ToAnsiZ(const std::string& text) { return AnsiToUtf8Z(text); }

std::string WidePtrToUtf8(const std::wstring& text) {
  return NoThrow([&] { return plat::ToUtf8(ToFirstZero(text)); });
}
