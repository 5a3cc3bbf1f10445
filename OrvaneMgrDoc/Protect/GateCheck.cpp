/*
 * Hashes the text, appends the configured salt and hashes again; a failure of either hash returns
 * an empty text.
 */
#include "Protect/GateCheck.h"

#include "Protect/Md5Text.h"
#include "Untils/Untils.h"
#include "plat/Text.h"

std::string MakeGateCheck(const std::string& text) {
  const std::string inner = Md5Text(text, false);
  if (inner.empty()) return {};
  std::wstring salt;
  Untils::ReadConfigIni(L"GateIDKey", L"ORVANEMGR", salt);
  return Md5Text(inner + plat::ToUtf8(salt), false);
}
