#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "plat/XmlCursor.h"

// Reading and building the account server's XML documents: a reply is one top-level
// element (normally "root") whose children are looked up by name.
class AccountXml {
 public:
  // False when the text is not XML or its first element is not named root (any name when
  // root is empty). Trailing NUL fill bytes of a decrypted reply are ignored.
  bool Load(const std::wstring& text, const wchar_t* root = L"root");

  bool Has(const wchar_t* name);
  // The text of the first child of that name; empty when missing.
  std::wstring Child(const wchar_t* name);
  // The next child of that name after the last one found (Child, Has, Next or Find).
  bool Find(const wchar_t* name);
  std::wstring FoundText() const;
  // Into the found child: its children become the ones looked up, until Out.
  bool Into();
  void Out();

  // <root><name>value</name>...</root> without a declaration, values escaped.
  static std::wstring Build(const wchar_t* root,
                            std::initializer_list<std::pair<const wchar_t*, std::wstring>> children);

 private:
  plat::XmlCursor xml_;
};

// The decimal number at the start of text (optional sign, leading digits; 0 without any).
int LeadingInt(const std::wstring& text);
