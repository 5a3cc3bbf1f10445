/*
 * Keeps two lazily created maps, one for content codes and one for log-in codes, fills them from
 * the constant tables and answers lookups from them.
 */
#include "ErrorTexts/ModuleErrorTexts.h"

#include "ErrorTexts/CErrorTextMap.h"
#include "ErrorTexts/ErrorTexts.h"

namespace {

std::int32_t FullCode(std::int32_t code) { return code; }

// Leaked on purpose: threads still running at unload may look a code up.
CErrorTextMap& ModuleContentMap() {
  static CErrorTextMap& map = *new CErrorTextMap;
  return map;
}

CErrorTextMap& ModuleLoginMap() {
  static CErrorTextMap& map = *new CErrorTextMap;
  return map;
}

void FillModuleMap(CErrorTextMap& map, std::span<const tagErrorText> own) {
  // The module's own rows go first: AddRows keeps the first text of a code, so they win over the
  // common ones.
  map.AddRows(own, FullCode);
  map.AddRows(g_CommonErrorTexts, FullCode);
}

}  // namespace

void InitErrorTextMaps() {
  // Filling a map again changes nothing, as present codes keep their text.
  if (!ModuleContentMap().Empty() && !ModuleLoginMap().Empty()) return;
  FillModuleMap(ModuleContentMap(), g_ContentErrorTexts);
  FillModuleMap(ModuleLoginMap(), g_LoginErrorTexts);
}

std::wstring GetContentErrorText(std::int32_t code) { return ModuleContentMap().Lookup(code); }

std::wstring GetLoginErrorText(std::int32_t code) { return ModuleLoginMap().Lookup(code); }
