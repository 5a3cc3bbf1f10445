#pragma once

#include <string>
#include <vector>

// Tests and texts of the sharing dialogs' recipients.
namespace recipient {

// Exactly 11 decimal digits, the first "1".
bool IsMobileNumber(const std::wstring& text);
// One "@", neither first nor last; no "." at either end of the text; a domain of more than
// one character, not starting with "." or "-", of letters, digits and dots only.
bool IsEmailAddress(const std::wstring& text);
// A sharing member other than the user (self): a mobile number that is not self.
bool IsMemberInvalid(const std::wstring& number, const std::wstring& self);
// The address of a typed recipient: the part between "<" and a later ">", trimmed; else the
// whole text.
std::wstring AddressOf(const std::wstring& text);
// A typed recipient's address is invalid: longer than 250 UTF-16 units or no e-mail address.
bool IsInvalidTyped(const std::wstring& address);
// The parts of text between either separator, trimmed, empty ones dropped.
std::vector<std::wstring> SplitRecipients(const std::wstring& text, wchar_t first, wchar_t second);
// Appends history when it is not empty and contains typed.
void AddHistoryMatch(const std::wstring& typed, const std::wstring& history, std::vector<std::wstring>& out);
// Blanks and tabs off both ends.
std::wstring Trim(const std::wstring& text);
// UTF-8 percent encoding: letters, digits and "-_.~" kept, a blank "+", every other byte
// "%XX" in upper-case hexadecimal.
std::wstring UrlEncodeUtf8(const std::wstring& text);

}  // namespace recipient
