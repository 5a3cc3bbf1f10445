#pragma once

#include <optional>
#include <string>
#include <vector>

// The installer's options: the arguments after the program name. An option is present when
// an argument equals its text without regard to case ("/slient" is "/SLIENT"); anything
// appended makes it no option. Only "/PATH=" is found by its beginning, and its value keeps
// the case it was given in.
class CommandLine {
 public:
  explicit CommandLine(std::vector<std::wstring> args);

  bool Has(const std::wstring& option) const;
  // The folder of the first "/PATH=" (in the order of the upper-cased arguments): white
  // space, then double quotes trimmed from both ends; when that leaves nothing, the argument
  // after it, trimmed the same way. Nothing without "/PATH=".
  std::optional<std::wstring> PathValue() const;

 private:
  std::vector<std::wstring> args_;
};

inline constexpr wchar_t kOptPath[] = L"/PATH=";
inline constexpr wchar_t kOptSilent[] = L"/SLIENT";
inline constexpr wchar_t kOptUpgrade[] = L"/UPGRADESHELL";
inline constexpr wchar_t kOptStart[] = L"/START";

std::wstring UpperAscii(std::wstring text);
// White space, then double quotes, trimmed from both ends.
std::wstring TrimPathValue(const std::wstring& text);
