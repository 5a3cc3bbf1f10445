#pragma once

#include <fmt/printf.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "plat/Export.h"
#include "plat/Text.h"

// printf-style formatting with the meaning the client's formats were written for:
//  - %s, %S, %ls, %hs, %ws (and %c, %C) take text of either width; the argument's type
//    decides, and it is converted (UTF-8 <-> wide) to the width of the format. A null
//    string prints "(null)".
//  - %I64d/u/x/X are 64-bit, %I32d is 32-bit; an integer wider than the conversion asks
//    for prints its whole value (%d given an int64 prints the int64).
//  - %p prints the address as 16 upper-case hex digits without a prefix. A character
//    pointer is text, so it cannot be printed as an address.
//  - a wide character in a narrow format is its code, as the varargs promotion makes it,
//    so %c prints it faithfully only when it is ASCII.
// Width and precision may be '*'. A malformed format, or arguments that do not fit it,
// give an empty string (FormatTo: -1); nothing throws.
namespace plat {

namespace format_detail {

ORVANE_EXPORT std::optional<std::string> Run(const char* format, fmt::printf_args args);
ORVANE_EXPORT std::optional<std::wstring> Run(const wchar_t* format, fmt::wprintf_args args);

// Copies text into buf of count characters, truncated so that a terminator fits; -1 when
// text was cut or missing.
ORVANE_EXPORT int CopyOut(const std::optional<std::string>& text, char* buf, std::size_t count);
ORVANE_EXPORT int CopyOut(const std::optional<std::wstring>& text, wchar_t* buf, std::size_t count);

inline const char* OrNull(const char* s) { return s ? s : "(null)"; }
inline const wchar_t* OrNull(const wchar_t* s) { return s ? s : L"(null)"; }

inline std::wstring Recode(std::string_view s) { return FromUtf8(s); }
inline std::string Recode(std::wstring_view s) { return ToUtf8(s); }

inline wchar_t Character(char c) { return static_cast<unsigned char>(c); }
inline int Character(wchar_t c) { return static_cast<int>(c); }

template <typename C>
using OtherWidth = std::conditional_t<std::is_same_v<C, char>, wchar_t, char>;

template <typename T, typename C>
inline constexpr bool kIsPointerTo = std::is_same_v<T, C*> || std::is_same_v<T, const C*>;

// An argument as the formatting library should see it in a format of characters C.
template <typename C, typename T>
decltype(auto) Arg(const T& value) {
  using D = std::decay_t<T>;
  using Other = OtherWidth<C>;
  if constexpr (kIsPointerTo<D, C>) {
    return OrNull(static_cast<const C*>(value));
  } else if constexpr (kIsPointerTo<D, Other>) {
    return Recode(std::basic_string_view<Other>(OrNull(static_cast<const Other*>(value))));
  } else if constexpr (std::is_pointer_v<D> || std::is_null_pointer_v<D>) {
    return reinterpret_cast<std::uintptr_t>(value);
  } else if constexpr (std::is_convertible_v<const T&, std::basic_string_view<Other>>) {
    return Recode(std::basic_string_view<Other>(value));
  } else if constexpr (std::is_same_v<D, Other>) {
    return Character(value);
  } else if constexpr (std::is_enum_v<D>) {
    return static_cast<std::underlying_type_t<D>>(value);
  } else {
    return value;
  }
}

}  // namespace format_detail

template <typename... Args>
std::string Format(const char* format, const Args&... args) {
  return format_detail::Run(format, fmt::make_printf_args(format_detail::Arg<char>(args)...))
      .value_or(std::string());
}

template <typename... Args>
std::wstring Format(const wchar_t* format, const Args&... args) {
  return format_detail::Run(format, fmt::make_wprintf_args(format_detail::Arg<wchar_t>(args)...))
      .value_or(std::wstring());
}

// Formats into a fixed buffer of count characters. The text is truncated (a narrow one
// never inside a UTF-8 sequence) and always terminated when count > 0. Returns the number
// of characters written without the terminator, or -1 when the text was truncated, the
// format was malformed or count is 0.
template <typename... Args>
int FormatTo(char* buf, std::size_t count, const char* format, const Args&... args) {
  return format_detail::CopyOut(
      format_detail::Run(format, fmt::make_printf_args(format_detail::Arg<char>(args)...)),
      buf, count);
}

template <typename... Args>
int FormatTo(wchar_t* buf, std::size_t count, const wchar_t* format, const Args&... args) {
  return format_detail::CopyOut(
      format_detail::Run(format, fmt::make_wprintf_args(format_detail::Arg<wchar_t>(args)...)),
      buf, count);
}

}  // namespace plat
