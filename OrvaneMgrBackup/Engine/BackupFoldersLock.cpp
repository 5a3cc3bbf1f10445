/*
 * Turns an account into a lock name and holds a named mutex under it. Different spellings of one
 * mobile number must give the same name, or two processes could each hold a lock for the same
 * account.
 */
#include "Engine/BackupFoldersLock.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "plat/Text.h"

namespace {

constexpr char kNamePrefix[] = "mgr-backup-folders-";
constexpr std::size_t kMobileDigits = 11;

bool Blank(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }
bool Digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring Trimmed(const std::wstring& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), Blank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), Blank).base();
  // For text of blanks alone, first is the end and last the beginning, so the result is empty and
  // Take refuses it.
  return first < last ? std::wstring(first, last) : std::wstring();
}

// The number's 11 digits when text is a mobile number, written with or without the country
// code and with blanks or hyphens between its digits; empty otherwise.
std::wstring MobileDigits(const std::wstring& text) {
  std::wstring packed;
  for (const wchar_t c : text) {
    if (!Blank(c) && c != L'-') packed.push_back(c);
  }
  // The code is cut only at the exact length, 14 characters with +86 or 15 with 0086, so an
  // 11-digit number that itself begins with 0086 stays whole.
  for (const wchar_t* code : {L"+86", L"0086"}) {
    if (packed.size() == kMobileDigits + std::wcslen(code) && packed.starts_with(code)) {
      packed.erase(0, std::wcslen(code));
    }
  }
  return packed.size() == kMobileDigits && std::all_of(packed.begin(), packed.end(), Digit) ? packed : std::wstring();
}

}  // namespace

std::wstring BackupFoldersLock::LockAccount(const std::wstring& account) {
  std::wstring trimmed = Trimmed(account);
  std::wstring mobile = MobileDigits(trimmed);
  return mobile.empty() ? trimmed : mobile;
}

bool BackupFoldersLock::Take(const std::wstring& account) {
  if (mutex_.Owned()) return true;
  const std::wstring name = LockAccount(account);
  if (name.empty()) return false;
  // A failed try leaves the mutex open, and the next call tries again on the same handle.
  if (!mutex_.IsOpen()) mutex_.Create(kNamePrefix + plat::ToUtf8(name), false);
  return mutex_.IsOpen() && mutex_.TryLock();
}

void BackupFoldersLock::Release() { mutex_.Close(); }
