/*
 * Looks up installer options in the stored argument list. Has and PathValue compare upper-cased
 * copies, so the stored arguments keep their case for the path value.
 */
#include "Frame/CommandLine.h"

#include <cwctype>
#include <set>

namespace {

std::wstring Trim(const std::wstring& text, const wchar_t* what) {
  const std::size_t first = text.find_first_not_of(what);
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(what) - first + 1);
}

}  // namespace

std::wstring UpperAscii(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return text;
}

// The order matters: blanks outside the quotes go first, and blanks inside them stay.
std::wstring TrimPathValue(const std::wstring& text) { return Trim(Trim(text, L" \t\r\n\v\f"), L"\""); }

CommandLine::CommandLine(std::vector<std::wstring> args) : args_(std::move(args)) {}

bool CommandLine::Has(const std::wstring& option) const {
  const std::wstring wanted = UpperAscii(option);
  for (const std::wstring& arg : args_)
    if (UpperAscii(arg) == wanted) return true;
  return false;
}

std::optional<std::wstring> CommandLine::PathValue() const {
  const std::wstring prefix = kOptPath;
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < args_.size(); ++i) {
    const std::wstring upper = UpperAscii(args_[i]);
    if (!upper.starts_with(prefix)) continue;
    // Picks the smallest upper-cased argument, not the earliest: "/PATH=/b" followed by "/path=/a"
    // chooses the second. Equal ones keep the earlier.
    if (!chosen || upper < UpperAscii(args_[*chosen])) chosen = i;
  }
  if (!chosen) return std::nullopt;
  // UpperAscii never changes the length, so the prefix's size also fits the original argument.
  std::wstring value = TrimPathValue(args_[*chosen].substr(prefix.size()));
  if (value.empty() && *chosen + 1 < args_.size()) value = TrimPathValue(args_[*chosen + 1]);
  return value;
}
