/*
 * Keeps two process-wide maps from service codes to texts, created on first use and filled by
 * InitErrorTextMaps, which the lookups then read.
 */
#include "ErrorText/ErrorText.h"

#include <algorithm>

#include "ErrorTexts/CErrorTextMap.h"
#include "ErrorTexts/ErrorTexts.h"

namespace {

// Leaked on purpose: threads still running at exit may look a code up.
CErrorTextMap& LoginMap() {
  static CErrorTextMap& map = *new CErrorTextMap;
  return map;
}

CErrorTextMap& ContentMap() {
  static CErrorTextMap& map = *new CErrorTextMap;
  return map;
}

void Fill(CErrorTextMap& map, std::span<const tagErrorText> own) {
  // Swapping these two lines would let common texts win over specific ones, since the first row of
  // a key stays.
  map.AddRows(own, &CErrorTextMap::Reduce);
  map.AddRows(g_CommonErrorTexts, &CErrorTextMap::Reduce);
}

}  // namespace

void InitErrorTextMaps() {
  if (!LoginMap().Empty() && !ContentMap().Empty()) return;
  Fill(ContentMap(), g_ContentErrorTexts);
  Fill(LoginMap(), g_LoginErrorTexts);
}

std::wstring GetLoginErrorText(std::int32_t code) { return LoginMap().Lookup(code); }

std::wstring GetContentErrorText(std::int32_t code) { return ContentMap().Lookup(code); }

bool IsLoginErrorCode(std::int32_t code) {
  // Compares unreduced codes: 212345 does not match a row for 112345, though both reduce to 12345.
  return std::any_of(g_LoginErrorTexts.begin(), g_LoginErrorTexts.end(),
                     [code](const tagErrorText& row) { return row.code == code; });
}
