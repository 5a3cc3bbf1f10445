#include "plat/Format.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace plat::format_detail {

namespace {

constexpr std::string_view kSpecChars = "-+ #0123456789.*$";
constexpr std::string_view kLengthChars = "hlwLjzt";

// One conversion of a format, each part in ASCII.
struct Conversion {
  std::string spec;    // flags, width, precision
  std::string length;  // size prefix
  char type = 0;
};

template <typename C>
bool IsAscii(C c) {
  return c > 0 && c < 0x80;
}

template <typename C>
bool IsOneOf(C c, std::string_view set) {
  return IsAscii(c) && set.find(static_cast<char>(c)) != std::string_view::npos;
}

template <typename C>
std::string TakeWhile(std::basic_string_view<C> in, std::size_t& i, std::string_view set) {
  std::string taken;
  while (i < in.size() && IsOneOf(in[i], set)) taken += static_cast<char>(in[i++]);
  return taken;
}

template <typename C>
bool TakeWord(std::basic_string_view<C> in, std::size_t& i, std::string_view word) {
  if (in.size() - i < word.size() || !std::equal(word.begin(), word.end(), in.begin() + i)) {
    return false;
  }
  i += word.size();
  return true;
}

template <typename C>
std::string TakeLength(std::basic_string_view<C> in, std::size_t& i) {
  if (TakeWord(in, i, "I64")) return "ll";
  if (TakeWord(in, i, "I32")) return "";
  return TakeWhile(in, i, kLengthChars);
}

// The conversion as the formatting library spells it. Text and characters take their
// width from the argument, so their size prefixes go; %p becomes fixed-width hex.
std::string Translate(const Conversion& c) {
  if (IsOneOf(c.type, "sScC")) return c.spec + static_cast<char>(c.type | 0x20);
  if (c.type == 'p') {
    const bool hasPrecision = c.spec.find('.') != std::string::npos;
    return c.spec + (hasPrecision ? "" : ".16") + "llX";
  }
  return c.spec + c.length + c.type;
}

template <typename C>
void Append(std::basic_string<C>& out, std::string_view ascii) {
  out.append(ascii.begin(), ascii.end());
}

// Rewrites the conversion that starts after the '%' at in[i - 1]; returns where the rest
// of the format goes on, or npos when the conversion has no type letter. (The library
// would read only the low byte of a wide one.)
template <typename C>
std::size_t RewriteConversion(std::basic_string_view<C> in, std::size_t i,
                              std::basic_string<C>& out) {
  Conversion c;
  c.spec = TakeWhile(in, i, kSpecChars);
  c.length = TakeLength(in, i);
  if (i == in.size() || !IsAscii(in[i])) return std::string_view::npos;
  c.type = static_cast<char>(in[i]);
  Append(out, Translate(c));
  return i + 1;
}

template <typename C>
std::optional<std::basic_string<C>> Prepare(std::basic_string_view<C> in) {
  std::basic_string<C> out;
  out.reserve(in.size() + 16);
  for (std::size_t i = 0; i < in.size();) {
    const std::size_t percent = in.find(C('%'), i);
    if (percent == std::basic_string_view<C>::npos) {
      out.append(in.substr(i));
      break;
    }
    out.append(in.substr(i, percent + 1 - i));
    i = RewriteConversion(in, percent + 1, out);
    if (i == std::string_view::npos) return std::nullopt;
  }
  return out;
}

// The rewrites of the formats a thread used last, kept by the format's address and checked
// against its text: most formats are literals that a thread formats again and again.
template <typename C>
struct PreparedFormats {
  struct Entry {
    const C* address = nullptr;
    std::basic_string<C> format;
    std::optional<std::basic_string<C>> prepared;
  };
  static constexpr std::size_t kEntries = 32;
  std::array<Entry, kEntries> entries;

  const std::optional<std::basic_string<C>>& Of(const C* format) {
    const std::basic_string_view<C> text(format);
    Entry& e = entries[(reinterpret_cast<std::uintptr_t>(format) / alignof(C)) % kEntries];
    if (e.address != format || e.format != text) {
      e.address = format;
      e.format.assign(text);
      e.prepared = Prepare(text);
    }
    return e.prepared;
  }
};

template <typename C, typename Args>
std::optional<std::basic_string<C>> Render(const C* format, Args args) {
  if (!format) return std::nullopt;
  thread_local PreparedFormats<C> formats;
  // A copy: formatting an argument could format again on this thread and reuse the entry.
  const std::optional<std::basic_string<C>> prepared = formats.Of(format);
  if (!prepared) return std::nullopt;
  try {
    return fmt::vsprintf(*prepared, args);
  } catch (const fmt::format_error&) {
    return std::nullopt;
  }
}

// Where to cut text for count characters: a narrow text never inside a UTF-8 sequence.
std::size_t CutPoint(std::string_view text, std::size_t n) {
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}

std::size_t CutPoint(std::wstring_view, std::size_t n) { return n; }

template <typename C>
int Copy(const std::optional<std::basic_string<C>>& text, C* buf, std::size_t count) {
  if (!buf || count == 0) return -1;
  const std::size_t size = text ? text->size() : 0;
  const std::size_t n = size < count ? size : CutPoint(*text, count - 1);
  std::copy_n(text ? text->data() : buf, n, buf);
  buf[n] = C();
  return text && n == size ? static_cast<int>(n) : -1;
}

}  // namespace

std::optional<std::string> Run(const char* format, fmt::printf_args args) {
  return Render(format, args);
}

std::optional<std::wstring> Run(const wchar_t* format, fmt::wprintf_args args) {
  return Render(format, args);
}

int CopyOut(const std::optional<std::string>& text, char* buf, std::size_t count) {
  return Copy(text, buf, count);
}

int CopyOut(const std::optional<std::wstring>& text, wchar_t* buf, std::size_t count) {
  return Copy(text, buf, count);
}

}  // namespace plat::format_detail
