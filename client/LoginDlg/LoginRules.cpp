/*
 * Holds the checks and conversions for typed accounts and passwords, as free functions without
 * shared state. The checks look only at the text they are given, and CheckPasswordRules answers
 * with the warning to show or an empty string when the text passes. EncryptLoginPassword differs
 * from the rest in changing its argument in place.
 */
#include "LoginDlg/LoginRules.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "plat/DataProtection.h"
#include "plat/Text.h"

namespace {

constexpr std::size_t kPhoneDigits = 11;
constexpr std::size_t kPasswordMin = 6;
constexpr std::size_t kPasswordMax = 16;
constexpr std::size_t kDigitPasswordMin = 8;
constexpr std::wstring_view kPasswordMarks = L"_@#$^~";
constexpr std::wstring_view kRefusedPrefix = L"1349";

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool IsPasswordChar(wchar_t c) {
  return IsAsciiDigit(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') ||
         kPasswordMarks.find(c) != std::wstring_view::npos;
}

bool AllDigits(const std::wstring& text) { return std::all_of(text.begin(), text.end(), IsAsciiDigit); }

}  // namespace

bool IsOperatorPhoneNumber(const std::wstring& text) {
  // The length test comes first and guards text[0] against an empty string. "13800000000" passes
  // here, while "13490000000" is turned down by the prefix below.
  if (text.size() != kPhoneDigits || text[0] != L'1' || !AllDigits(text)) return false;
  return std::wstring_view(text).substr(0, kRefusedPrefix.size()) != kRefusedPrefix;
}

std::wstring GetAccountType(const std::wstring& text) {
  if (text.empty()) return {};
  // An @ decides before the digits are looked at. Eleven digits give "10", while ten digits or a
  // name give "5".
  if (text.find(L'@') != std::wstring::npos) return L"11";
  return text.size() == kPhoneDigits && AllDigits(text) ? L"10" : L"5";
}

std::wstring CheckPasswordRules(const std::wstring& text) {
  if (text.size() < kPasswordMin || text.size() > kPasswordMax) return L"密码长度为6-16位字符";
  if (!std::all_of(text.begin(), text.end(), IsPasswordChar)) return L"密码不能含有非法字符";
  // "1234567" passes the general minimum of 6 but fails here with 7 digits; "123456a" is accepted.
  if (AllDigits(text) && text.size() < kDigitPasswordMin) return L"纯数字密码必须为8-16位";
  return {};
}

std::wstring TrimText(const std::wstring& text) {
  const auto blank = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  // For blank text first is the end and last is the beginning, so the test fails and an empty
  // string results instead of a reversed range.
  return first < last ? std::wstring(first, last) : std::wstring();
}

void EncryptLoginPassword(std::wstring& text) {
  if (text.empty()) return;
  std::string stored;
  // On failure the text becomes empty, so callers never get the plain password back as if it were
  // encrypted.
  text = plat::ProtectText(plat::ToUtf8(text), &stored) == plat::ERROR_SUCCESS ? plat::FromUtf8(stored) : std::wstring();
}
