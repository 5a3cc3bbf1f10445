/*
 * Adds children to XML requests and reads them back from replies, all relative to the cursor's
 * main element. The Next functions move forward from the current child, while FirstChildText
 * starts over, so mixing them changes where later searches begin.
 */
#include "server/src/disk/ServiceXml.h"

#include "server/src/frame/RequestXml.h"
#include "text/NumberText.h"

void AddChildren(plat::XmlCursor& xml, std::initializer_list<ChildText> children) {
  for (const ChildText& child : children) xml.AddChildElem(child.name, child.text);
}

void AddChildIfAny(plat::XmlCursor& xml, const wchar_t* name, const std::wstring& text) {
  if (!text.empty()) xml.AddChildElem(name, text);
}

void AddTextList(plat::XmlCursor& xml, const wchar_t* listName, const wchar_t* itemName,
                 const std::vector<std::wstring>& texts) {
  AddChildList(xml, listName, texts, [itemName](plat::XmlCursor& list, const std::wstring& text) {
    list.AddChildElem(itemName, text);
  });
}

std::wstring FirstChildText(plat::XmlCursor& xml, std::wstring_view name) {
  // Going back to the start makes the result independent of earlier reads, but a following
  // NextChildText then searches from the child found here.
  xml.ResetChildPos();
  return xml.FindChildElem(name) ? xml.GetChildData() : std::wstring();
}

bool NextChildText(plat::XmlCursor& xml, std::wstring_view name, std::wstring* text) {
  if (!xml.FindChildElem(name)) return false;
  *text = xml.GetChildData();
  return true;
}

bool NextChildInt(plat::XmlCursor& xml, std::wstring_view name, int* value) {
  std::wstring text;
  if (!NextChildText(xml, name, &text)) return false;
  *value = WStringToInt(text);
  return true;
}
