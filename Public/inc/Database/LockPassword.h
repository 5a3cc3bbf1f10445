#pragma once

#include <string>

// The UI-lock password at rest: a salted PBKDF2-HMAC-SHA256 digest, kept as the text
// "PBKDF2-SHA256$<iterations>$<salt, Base64>$<digest, Base64>". The empty text and " "
// mean that no password is set and are kept as they are. Any thread.
namespace lockpsw {

// The stored form of a password chosen by the user (a new random salt each time); "" and
// " " stay as they are. False when no random salt or digest could be made.
bool Make(const std::wstring& password, std::wstring& stored);

// "", " " or a digest text.
bool IsStoredForm(const std::wstring& value);

// A value for LOCK_PSW: a stored form as it is, anything else (a password kept in the clear
// by an older version) made into a stored form. False as for Make.
bool ToStoredForm(const std::wstring& value, std::wstring& stored);

// The candidate is the password whose stored form this is; never for "" or " ".
bool Matches(const std::wstring& stored, const std::wstring& candidate);

}  // namespace lockpsw
