#pragma once

#include <string>

#include "plat/XmlCursor.h"

// The text of the child element `name` of the main position, searched from the first child;
// empty when there is none.
inline std::wstring ChildText(plat::XmlCursor& xml, const wchar_t* name) {
  xml.ResetChildPos();
  return xml.FindChildElem(name) ? xml.GetChildData() : std::wstring();
}
