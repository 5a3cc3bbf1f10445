#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plat/Export.h"

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace plat {

// An XML document with a cursor, for building request bodies and reading replies.
//
// The cursor has three parts: the parent (the document itself at the top level), the main
// position (one element among the parent's children, or none) and the child position (one
// element among the main element's children, or none). A search continues after the
// position it last found, so walking N siblings costs O(N); ResetMainPos / ResetChildPos
// start a search again from the first sibling or child.
//
// Text is wide on this side and UTF-8 inside. Names are compared exactly (case and blanks
// included). Written text is kept byte-exact: GetDoc gives raw XML with no declaration, no
// indentation, element names as given (a trailing blank included: "<MSISDN >"), & < > " '
// escaped, an empty element as "<a></a>", and attributes in the order they were added.
//
// A copy shares the document with the original until one of them writes, so passing a
// cursor by value is cheap and leaves the caller's positions alone. An object is not safe
// to use from two threads at once; copies may be read on different threads.
class ORVANE_EXPORT XmlCursor {
 public:
  enum DataKind { Text, CData };

  XmlCursor();
  XmlCursor(const XmlCursor& other);
  XmlCursor& operator=(const XmlCursor& other);
  ~XmlCursor();

  // Replaces the document and resets the position. Text that is not well-formed XML, has
  // no element, or has text outside its elements gives false and an empty document (every
  // Find fails). An XML declaration, comments and processing instructions are skipped;
  // entities and CDATA sections become plain data. Several top-level elements are kept.
  bool SetDoc(std::wstring_view text);
  // The document as raw XML, without a declaration. A parsed document comes back in the
  // written form above, not as the original text.
  std::wstring GetDoc() const;

  // The next element (named `name`, or any when empty) among the parent's children after
  // the main position; it becomes the main position and the child position is cleared.
  // Not found: false and the position is unchanged.
  bool FindElem(std::wstring_view name = {});
  // The next child element of the main element after the child position; it becomes the
  // child position. False without a main position or when not found (position unchanged).
  bool FindChildElem(std::wstring_view name = {});
  // The main element becomes the parent and the child position (possibly none) the main
  // position. False without a main position.
  bool IntoElem();
  // The parent becomes the main position and the old main position the child position.
  // False at the top level.
  bool OutOfElem();
  void ResetPos();       // back to the top level with no main and no child position
  void ResetMainPos();   // no main and no child position, same parent
  void ResetChildPos();  // no child position

  // Reads give the empty text when there is no such position or attribute. Data is the
  // concatenated text and CDATA directly inside the element, child elements left out.
  std::wstring GetTagName() const;
  std::wstring GetChildTagName() const;
  std::wstring GetData() const;
  std::wstring GetChildData() const;
  std::wstring GetAttrib(std::wstring_view name) const;
  std::wstring GetChildAttrib(std::wstring_view name) const;
  // Whether the main element carries the attribute, also when its value is empty.
  bool HasAttrib(std::wstring_view name) const;

  // Adds an element right after the main position (at the end of the parent's children
  // when there is none) and makes it the main position, with no child position. A CData
  // element keeps its data in a CDATA section; a "]]>" inside is split across two
  // sections. False for an empty name.
  bool AddElem(std::wstring_view name, std::wstring_view data = {}, DataKind kind = Text);
  bool AddElem(std::wstring_view name, std::int64_t value);
  // Adds a child element right after the child position (at the end of the main element's
  // children when there is none) and makes it the child position. False without a main
  // position or for an empty name.
  bool AddChildElem(std::wstring_view name, std::wstring_view data = {}, DataKind kind = Text);
  bool AddChildElem(std::wstring_view name, std::int64_t value);
  // Sets an attribute of the main (child) element: a new one goes after the existing
  // ones, an existing one keeps its place and takes the new value. False without that
  // position or for an empty name. Numbers are written in decimal.
  bool AddAttrib(std::wstring_view name, std::wstring_view value);
  bool AddAttrib(std::wstring_view name, std::int64_t value);
  bool AddChildAttrib(std::wstring_view name, std::wstring_view value);
  bool AddChildAttrib(std::wstring_view name, std::int64_t value);
  // Replaces the data of the main element. False without a main position or when the
  // element has child elements.
  bool SetData(std::wstring_view data, DataKind kind = Text);

 private:
  using Node = pugi::xml_node_struct*;

  Node Root() const;
  void Own();
  Node NewElem(Node parent, Node after, std::wstring_view name, std::wstring_view data,
               DataKind kind);
  bool SetAttribute(Node XmlCursor::*position, std::wstring_view name, std::wstring_view value);

  std::shared_ptr<pugi::xml_document> m_doc;
  Node m_parent = nullptr;
  Node m_main = nullptr;
  Node m_child = nullptr;
};

}  // namespace plat
