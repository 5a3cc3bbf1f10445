#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "plat/XmlCursor.h"

// Small steps shared by the service classes' request writers and reply readers, over the
// positions of plat::XmlCursor (main element, child element).

// --- Writing: children of the main element, after the child position ---

struct ChildText {
  const wchar_t* name;
  const std::wstring& text;
};

// Each child in order, its text escaped as XML requires; empty texts give empty elements.
void AddChildren(plat::XmlCursor& xml, std::initializer_list<ChildText> children);
// The child only when text is not empty.
void AddChildIfAny(plat::XmlCursor& xml, const wchar_t* name, const std::wstring& text);
// The list element with "length" and one itemName child per text, also when empty.
void AddTextList(plat::XmlCursor& xml, const wchar_t* listName, const wchar_t* itemName,
                 const std::vector<std::wstring>& texts);

// --- Reading: children of the main element ---

// The text of the first child of that name, searched from the first child; empty when
// there is none. The found child becomes the child position.
std::wstring FirstChildText(plat::XmlCursor& xml, std::wstring_view name);
// The next child of that name after the child position: its text into *text and true;
// false with *text and the position unchanged when there is none.
bool NextChildText(plat::XmlCursor& xml, std::wstring_view name, std::wstring* text);
// The same into an integer (decimal value, 0 without leading digits).
bool NextChildInt(plat::XmlCursor& xml, std::wstring_view name, int* value);

// The next child of that name after the child position becomes the main position while
// read(xml) runs; afterwards it is the child position again. False when there is none.
template <class Read>
bool IntoNextChild(plat::XmlCursor& xml, std::wstring_view name, Read read) {
  if (!xml.FindChildElem(name)) return false;
  xml.IntoElem();
  read(xml);
  xml.OutOfElem();
  return true;
}

// IntoNextChild for every following child of that name, in document order.
template <class Read>
void ForEachChild(plat::XmlCursor& xml, std::wstring_view name, Read read) {
  while (IntoNextChild(xml, name, read)) {
  }
}

// --- Documents ---

// A document whose root element is `root`; write(xml) adds the root's children.
template <class Write>
std::wstring BuildDocument(const wchar_t* root, Write write) {
  plat::XmlCursor xml;
  xml.AddElem(root);
  write(xml);
  return xml.GetDoc();
}

// The same with the children wrapped in the one element `inner` under the root.
template <class Write>
std::wstring BuildDocument(const wchar_t* root, const wchar_t* inner, Write write) {
  return BuildDocument(root, [&](plat::XmlCursor& xml) {
    xml.AddChildElem(inner);
    xml.IntoElem();
    write(xml);
    xml.OutOfElem();
  });
}
