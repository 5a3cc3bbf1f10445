// The XML cursor over reply text: the text is walked the way the reply readers walk it
// (elements, children, data, attributes; a copy written to), and what GetDoc writes of it
// parses again, into a document that writes itself the same way from then on.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "plat/Text.h"
#include "plat/XmlCursor.h"

using plat::XmlCursor;

namespace {

constexpr int kMaxDepth = 64;
constexpr int kMaxElements = 4096;

// The attributes the reply readers look at.
constexpr const wchar_t* kAttributes[] = {L"resultCode", L"length", L"xmlns"};

void ReadChildren(XmlCursor& xml) {
  while (xml.FindChildElem()) {
    xml.GetChildTagName();
    xml.GetChildData();
    xml.GetChildAttrib(kAttributes[0]);
  }
  xml.ResetChildPos();
}

// A reader's copy adds a child and an attribute: its document becomes its own and the
// original reads the same text as before.
void WriteThroughCopy(const XmlCursor& xml) {
  const std::wstring before = xml.GetDoc();
  XmlCursor copy = xml;
  copy.FindChildElem();
  copy.AddChildElem(L"added", L"x&y");
  copy.AddAttrib(L"added", 7);
  copy.SetData(L"data");
  if (xml.GetDoc() != before) std::abort();
}

// Every element, depth first, through FindElem, IntoElem and OutOfElem.
void Walk(XmlCursor& xml) {
  int depth = 0;
  int elements = 0;
  bool copied = false;
  xml.ResetPos();
  while (elements < kMaxElements) {
    if (xml.FindElem()) {
      ++elements;
      xml.GetTagName();
      xml.GetData();
      for (const wchar_t* name : kAttributes) {
        if (xml.HasAttrib(name)) xml.GetAttrib(name);
      }
      ReadChildren(xml);
      if (!copied && depth > 0) {
        WriteThroughCopy(xml);
        copied = true;
      }
      if (depth < kMaxDepth && xml.IntoElem()) ++depth;
    } else if (depth > 0) {
      if (!xml.OutOfElem()) std::abort();
      --depth;
    } else {
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring text = plat::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  XmlCursor xml;
  const bool parsed = xml.SetDoc(text);
  Walk(xml);
  if (!parsed) {
    if (xml.FindElem() || !xml.GetDoc().empty()) std::abort();
    return 0;
  }
  // Line ends and blanks in attribute values are normalised by the first reading; after it
  // the written form is stable.
  XmlCursor again;
  if (!again.SetDoc(xml.GetDoc())) std::abort();
  const std::wstring written = again.GetDoc();
  XmlCursor third;
  if (!third.SetDoc(written) || third.GetDoc() != written) std::abort();
  return 0;
}
