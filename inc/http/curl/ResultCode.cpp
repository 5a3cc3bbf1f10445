/*
 * Moves one XML cursor from element to child; a body that SetDoc rejects gives nullopt too.
 */
#include "http/curl/ResultCode.h"

#include "plat/XmlCursor.h"

std::optional<std::wstring> ReadResultCode(const std::wstring& body) {
  plat::XmlCursor doc;
  if (!doc.SetDoc(body) || !doc.FindElem(L"result")) return std::nullopt;
  std::wstring code = doc.GetAttrib(L"resultCode");
  if (code.empty() && doc.FindChildElem(L"resultCode")) code = doc.GetChildData();
  return code;
}
