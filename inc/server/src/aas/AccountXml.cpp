/*
 * Wraps one XML cursor, so a lookup depends on where the last one left it: Has and Child start
 * again from the first child, while Find goes on from the current position. After a successful
 * Into, Out is needed before the outer children can be looked up again.
 */
#include "server/src/aas/AccountXml.h"

#include <cwchar>

bool AccountXml::Load(const std::wstring& text, const wchar_t* root) {
  std::wstring_view view(text);
  while (!view.empty() && view.back() == L'\0') view.remove_suffix(1);
  // A null root becomes an empty name, which accepts whatever the first element is called.
  return xml_.SetDoc(view) && xml_.FindElem(root == nullptr ? L"" : root);
}

bool AccountXml::Has(const wchar_t* name) {
  xml_.ResetChildPos();
  return xml_.FindChildElem(name);
}

std::wstring AccountXml::Child(const wchar_t* name) { return Has(name) ? xml_.GetChildData() : std::wstring(); }

bool AccountXml::Find(const wchar_t* name) { return xml_.FindChildElem(name); }

std::wstring AccountXml::FoundText() const { return xml_.GetChildData(); }

bool AccountXml::Into() { return xml_.IntoElem(); }

void AccountXml::Out() { xml_.OutOfElem(); }

std::wstring AccountXml::Build(const wchar_t* root,
                               std::initializer_list<std::pair<const wchar_t*, std::wstring>> children) {
  plat::XmlCursor xml;
  xml.AddElem(root);
  for (const auto& [name, value] : children) xml.AddChildElem(name, value);
  return xml.GetDoc();
}

int LeadingInt(const std::wstring& text) {
  return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}
