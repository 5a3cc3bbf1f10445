/*
 * Checks and splits the recipient texts typed into the sharing dialogs. The functions keep no
 * state. SplitRecipients cuts a line into trimmed parts, AddressOf takes the address out of one
 * part, and IsInvalidTyped judges it by length and by the e-mail test. Mobile numbers go through a
 * separate test, which IsMemberInvalid combines with a comparison against the user's own number.
 */
#include "ShareDialogs/RecipientText.h"

#include <QChar>

#include "plat/PercentEncode.h"
#include "plat/Text.h"

namespace recipient {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool ValidDomain(const std::wstring& domain) {
  if (domain.size() <= 1 || domain[0] == L'.' || domain[0] == L'-') return false;
  for (wchar_t c : domain) {
    if (c != L'.' && !QChar::isLetterOrNumber(static_cast<char32_t>(c))) return false;
  }
  return true;
}

}  // namespace

bool IsMobileNumber(const std::wstring& text) {
  if (text.size() != 11 || text[0] != L'1') return false;
  for (wchar_t c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

bool IsEmailAddress(const std::wstring& text) {
  const std::size_t at = text.find(L'@');
  // The second test rejects a leading "@"; the third rejects a trailing one, so the domain passed
  // on below is never empty.
  if (at == std::wstring::npos || at == 0 || at + 1 == text.size()) return false;
  if (text.find(L'@', at + 1) != std::wstring::npos) return false;
  if (text.front() == L'.' || text.back() == L'.') return false;
  return ValidDomain(text.substr(at + 1));
}

bool IsMemberInvalid(const std::wstring& number, const std::wstring& self) {
  return number == self || !IsMobileNumber(number);
}

std::wstring Trim(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L" \t\r\n");
  // A text of blanks alone gives an empty result; line breaks are trimmed like blanks and tabs.
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
}

std::wstring AddressOf(const std::wstring& text) {
  const std::size_t open = text.find(L'<');
  const std::size_t close = open == std::wstring::npos ? open : text.find(L'>', open + 1);
  if (close == std::wstring::npos) return text;
  return Trim(text.substr(open + 1, close - open - 1));
}

bool IsInvalidTyped(const std::wstring& address) { return plat::Utf16Length(address) > 250 || !IsEmailAddress(address); }

std::vector<std::wstring> SplitRecipients(const std::wstring& text, wchar_t first, wchar_t second) {
  std::vector<std::wstring> parts;
  // The added separator closes the last part, so the loop needs no case for the tail: "a;;b"
  // becomes "a;;b;" and gives "a" and "b".
  const std::wstring all = text + first;
  std::size_t from = 0;
  while (true) {
    const std::size_t next = all.find_first_of(std::wstring{first, second}, from);
    if (next == std::wstring::npos) break;
    std::wstring part = Trim(all.substr(from, next - from));
    if (!part.empty()) parts.push_back(std::move(part));
    from = next + 1;
  }
  return parts;
}

void AddHistoryMatch(const std::wstring& typed, const std::wstring& history, std::vector<std::wstring>& out) {
  // An empty typed text is found in every string, so it matches any history that is not empty.
  if (!history.empty() && history.find(typed) != std::wstring::npos) out.push_back(history);
}

std::wstring UrlEncodeUtf8(const std::wstring& text) { return plat::FromUtf8(plat::FormEncode(plat::ToUtf8(text))); }

}  // namespace recipient
