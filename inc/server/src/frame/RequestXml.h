#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "plat/XmlCursor.h"

// The XML declarations the request classes put before their documents.
inline constexpr wchar_t kXmlDeclStandalone[] = L"<?xml version='1.0' encoding='UTF-8' standalone='no' ?>\r\n";
inline constexpr wchar_t kXmlDeclUtf8[] = L"<?xml version='1.0' encoding='UTF-8'?>\r\n";

// Adds a list as a child of the main element: the element `name` with the attribute
// "length" holding the item count, and inside it what add(xml, item) writes for each item
// in order (add runs with the list element as main position and adds child elements).
// The list element is the child position afterwards, so the next child follows it.
template <class Item, class Add>
void AddChildList(plat::XmlCursor& xml, std::wstring_view name, const std::vector<Item>& items, Add add) {
  xml.AddChildElem(name);
  xml.AddChildAttrib(L"length", static_cast<std::int64_t>(items.size()));
  xml.IntoElem();
  for (const Item& item : items) add(xml, item);
  xml.OutOfElem();
}
