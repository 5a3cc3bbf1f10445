#pragma once

#include <string>

// Passwords at rest and on their way from the host's log-in dialog.
//
// The protected form is the platform's data protection (plat::ProtectText: AES-256-GCM
// under the user's own key, Base64). The older form, upper-case hexadecimal of AES-128-ECB
// with PKCS#7 padding under the key of ProtectKey.h, is only ever opened: the host hands
// passwords over in it, and stores written by older versions hold it.

// direction 1: text becomes its protected form. direction 0: text becomes the plain text
// of either form; a text in neither form is a value stored in the clear and stays as it
// is. An empty text stays empty; any failure (a protected value that does not
// authenticate, an older value with bad padding or without a configured key) empties
// text. Any thread.
void ProtectPassword(std::wstring& text, int direction);

// true for a text in the older form's alphabet (non-empty, all of it "0"-"9" and "A"-"F";
// a length that is no multiple of 32 fails to open), which a store rewrites in the
// protected form once it has read it. The protected form never passes: the sixth
// character of its Base64 is "Q" to "T".
bool IsOlderProtectedPassword(const std::wstring& text);

// The password of a text in the older form: true with it when the text is in that form and
// opens to a non-empty password (the account store's OlderPasswordOpener). Any thread.
bool OpenOlderProtectedPassword(const std::wstring& text, std::wstring& password);
