#pragma once

#include <string>

// The input rules of the log-in window and the form in which it hands a password on. Pure
// functions of their arguments (EncryptLoginPassword uses the user's protection key); any
// thread.

// An 11-digit number that begins with "1" and whose first four digits are not 1349.
bool IsOperatorPhoneNumber(const std::wstring& text);

// "10" for an 11-digit number, "11" for a text with "@", "" for "", "5" for anything else.
std::wstring GetAccountType(const std::wstring& text);

// The warning for a new password (registration, reset); empty when it is acceptable.
std::wstring CheckPasswordRules(const std::wstring& text);

// The text without white space at both ends.
std::wstring TrimText(const std::wstring& text);

// Replaces a non-empty password by its protected form (the platform's per-user data
// protection, Base64 text), the form the file-manager module opens (LoginRequest's
// bPasswordProtected) and stores. The plain text is never kept. A failure empties text; an
// empty text stays empty.
void EncryptLoginPassword(std::wstring& text);
