/*
 * A pugixml tree is held by shared pointer, with three raw node pointers into it as the cursor.
 * Searches only move those pointers, and reads go through pugixml handles, which give empty
 * results when null. A write checks its arguments, calls Own to get an unshared tree with the
 * positions carried over, and only then changes nodes. Text is converted between wide and UTF-8 on
 * the way in and out.
 */
#include "plat/XmlCursor.h"

#include <cstddef>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "XmlWriter.h"
#include "plat/Text.h"

namespace plat {

namespace {

// Whitespace-only text is kept when it is an element's only content ("<a> </a>" reads
// " "); text beside the elements of the top level is kept so that it can be refused.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_fragment;

bool IsBlank(std::string_view text) {
  // Empty text counts as blank too.
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// One or more elements at the top level and nothing else but blanks.
bool IsDocument(const pugi::xml_document& doc) {
  // Fragment parsing accepts more than is wanted here, so the top level is checked by hand: "<a/>
  // <b/>" passes, while "<a/>x", an empty text and a top-level CDATA section are refused.
  bool hasElement = false;
  for (pugi::xml_node node : doc.children()) {
    if (node.type() == pugi::node_element) {
      hasElement = true;
    } else if (node.type() != pugi::node_pcdata || !IsBlank(node.value())) {
      return false;
    }
  }
  return hasElement;
}

// The search includes `from` itself, so callers pass the node after their position. A null `from`
// finds nothing.
pugi::xml_node NextElement(pugi::xml_node from, std::wstring_view name) {
  const std::string wanted = ToUtf8(name);
  for (pugi::xml_node node = from; node; node = node.next_sibling()) {
    if (node.type() == pugi::node_element && (wanted.empty() || wanted == node.name())) {
      return node;
    }
  }
  return {};
}

std::wstring DataOf(pugi::xml_node element) {
  std::string data;
  for (pugi::xml_node node : element.children()) {
    // For "x<b>z</b>w" directly inside the element this gives "xw".
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) data += node.value();
  }
  return FromUtf8(data);
}

bool HasChildElement(pugi::xml_node element) {
  return static_cast<bool>(element.find_child(
      [](pugi::xml_node node) { return node.type() == pugi::node_element; }));
}

void AppendData(pugi::xml_node element, std::wstring_view data, XmlCursor::DataKind kind) {
  // Empty data adds no node, so the element stays without children.
  if (data.empty()) return;
  pugi::xml_node node =
      element.append_child(kind == XmlCursor::CData ? pugi::node_cdata : pugi::node_pcdata);
  node.set_value(ToUtf8(data).c_str());
}

// Sibling indexes from `node` up to the document, innermost first.
std::vector<std::size_t> PathOf(pugi::xml_node node) {
  std::vector<std::size_t> path;
  // The document has no parent and ends the walk, so its own path is empty. The second child of
  // the first top-level node gives {1, 0}.
  for (; node.parent(); node = node.parent()) {
    std::size_t index = 0;
    // Text nodes are counted along with elements, because Counterpart steps over siblings of every
    // type.
    for (pugi::xml_node s = node.previous_sibling(); s; s = s.previous_sibling()) ++index;
    path.push_back(index);
  }
  return path;
}

// The node of a copied document that stands where `node` stands in the original.
pugi::xml_node_struct* Counterpart(pugi::xml_node_struct* node, pugi::xml_node copyRoot) {
  if (!node) return nullptr;
  const std::vector<std::size_t> path = PathOf(pugi::xml_node(node));
  pugi::xml_node at = copyRoot;
  // The path is read backwards, from the outermost level: {1, 0} enters the first top-level node,
  // then its second child. The copy has the same children in the same order, so each step finds a
  // node.
  for (auto index = path.rbegin(); index != path.rend(); ++index) {
    at = at.first_child();
    for (std::size_t i = 0; i < *index; ++i) at = at.next_sibling();
  }
  return at.internal_object();
}

}  // namespace

// Root() reads m_doc, which works because m_doc is declared, and so initialized, before m_parent.
XmlCursor::XmlCursor() : m_doc(std::make_shared<pugi::xml_document>()), m_parent(Root()) {}

// Copying the raw node pointers is valid because the copied shared pointer keeps their tree alive.
XmlCursor::XmlCursor(const XmlCursor& other) = default;
XmlCursor& XmlCursor::operator=(const XmlCursor& other) = default;
XmlCursor::~XmlCursor() = default;

XmlCursor::Node XmlCursor::Root() const { return m_doc->internal_object(); }

// Gives this cursor a document of its own before it writes.
void XmlCursor::Own() {
  // A sole holder writes in place, and its positions stay as they are.
  if (m_doc.use_count() == 1) return;
  auto copy = std::make_shared<pugi::xml_document>();
  copy->reset(*m_doc);
  // The positions are translated while m_doc still holds the old tree, since finding their paths
  // walks its nodes. Other cursors keep that tree and their own positions.
  m_parent = Counterpart(m_parent, *copy);
  m_main = Counterpart(m_main, *copy);
  m_child = Counterpart(m_child, *copy);
  m_doc = std::move(copy);
}

bool XmlCursor::SetDoc(std::wstring_view text) {
  // Parsing goes into a new document, so cursors sharing the old one are not affected and Own is
  // not needed.
  auto doc = std::make_shared<pugi::xml_document>();
  const std::string bytes = ToUtf8(text);
  const bool ok =
      doc->load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_utf8) &&
      IsDocument(*doc);
  // A failed parse can leave a partial tree, and a refused document a whole one; both are dropped.
  if (!ok) doc->reset();
  m_doc = std::move(doc);
  // This must follow the change of m_doc: the old positions point into the previous tree, and
  // Root() has to come from the new one.
  ResetPos();
  return ok;
}

std::wstring XmlCursor::GetDoc() const { return FromUtf8(XmlWriter().Write(*m_doc)); }

bool XmlCursor::FindElem(std::wstring_view name) {
  // With the main position on the first of <a/><b/><a/>, a search for "a" starts at <b/> and lands
  // on the last element.
  pugi::xml_node from = m_main ? pugi::xml_node(m_main).next_sibling()
                               : pugi::xml_node(m_parent).first_child();
  pugi::xml_node found = NextElement(from, name);
  if (!found) return false;
  m_main = found.internal_object();
  m_child = nullptr;
  return true;
}

bool XmlCursor::FindChildElem(std::wstring_view name) {
  if (!m_main) return false;
  pugi::xml_node from = m_child ? pugi::xml_node(m_child).next_sibling()
                                : pugi::xml_node(m_main).first_child();
  pugi::xml_node found = NextElement(from, name);
  if (!found) return false;
  m_child = found.internal_object();
  return true;
}

bool XmlCursor::IntoElem() {
  if (!m_main) return false;
  // The order matters: each pointer is read before it is overwritten. A later FindElem goes on
  // after the former child, or starts at the first one if there was none.
  m_parent = m_main;
  m_main = m_child;
  m_child = nullptr;
  return true;
}

bool XmlCursor::OutOfElem() {
  if (m_parent == Root()) return false;
  m_child = m_main;
  m_main = m_parent;
  // The main position stays a child of the parent position, which NewElem relies on when it
  // inserts after it. Leaving right after IntoElem restores all three positions.
  m_parent = pugi::xml_node(m_parent).parent().internal_object();
  return true;
}

void XmlCursor::ResetPos() {
  m_parent = Root();
  ResetMainPos();
}

void XmlCursor::ResetMainPos() {
  m_main = nullptr;
  m_child = nullptr;
}

void XmlCursor::ResetChildPos() { m_child = nullptr; }

std::wstring XmlCursor::GetTagName() const { return FromUtf8(pugi::xml_node(m_main).name()); }

std::wstring XmlCursor::GetChildTagName() const {
  return FromUtf8(pugi::xml_node(m_child).name());
}

std::wstring XmlCursor::GetData() const { return DataOf(pugi::xml_node(m_main)); }

std::wstring XmlCursor::GetChildData() const { return DataOf(pugi::xml_node(m_child)); }

std::wstring XmlCursor::GetAttrib(std::wstring_view name) const {
  return FromUtf8(pugi::xml_node(m_main).attribute(ToUtf8(name).c_str()).value());
}

bool XmlCursor::HasAttrib(std::wstring_view name) const {
  // empty() on the handle means that no such attribute exists, not that its value is empty.
  return !pugi::xml_node(m_main).attribute(ToUtf8(name).c_str()).empty();
}

std::wstring XmlCursor::GetChildAttrib(std::wstring_view name) const {
  return FromUtf8(pugi::xml_node(m_child).attribute(ToUtf8(name).c_str()).value());
}

bool XmlCursor::AddElem(std::wstring_view name, std::wstring_view data, DataKind kind) {
  if (name.empty()) return false;
  Own();
  // The old main position is the insertion point, so repeated calls append in call order: with a
  // current in "a c", adding b gives "a b c".
  m_main = NewElem(m_parent, m_main, name, data, kind);
  m_child = nullptr;
  return true;
}

bool XmlCursor::AddElem(std::wstring_view name, std::int64_t value) {
  return AddElem(name, std::to_wstring(value));
}

bool XmlCursor::AddChildElem(std::wstring_view name, std::wstring_view data, DataKind kind) {
  // Tested before Own, so a refused call does not copy a shared document.
  if (!m_main || name.empty()) return false;
  Own();
  m_child = NewElem(m_main, m_child, name, data, kind);
  return true;
}

bool XmlCursor::AddChildElem(std::wstring_view name, std::int64_t value) {
  return AddChildElem(name, std::to_wstring(value));
}

bool XmlCursor::AddAttrib(std::wstring_view name, std::wstring_view value) {
  return SetAttribute(&XmlCursor::m_main, name, value);
}

bool XmlCursor::AddAttrib(std::wstring_view name, std::int64_t value) {
  return SetAttribute(&XmlCursor::m_main, name, std::to_wstring(value));
}

bool XmlCursor::AddChildAttrib(std::wstring_view name, std::wstring_view value) {
  return SetAttribute(&XmlCursor::m_child, name, value);
}

bool XmlCursor::AddChildAttrib(std::wstring_view name, std::int64_t value) {
  return SetAttribute(&XmlCursor::m_child, name, std::to_wstring(value));
}

bool XmlCursor::SetData(std::wstring_view data, DataKind kind) {
  if (!m_main || HasChildElement(pugi::xml_node(m_main))) return false;
  Own();
  // The handle is made after Own, which may have moved m_main to another tree.
  pugi::xml_node element(m_main);
  // Only text and CDATA can be left here, as child elements were refused above.
  element.remove_children();
  AppendData(element, data, kind);
  return true;
}

// Called after Own(): `parent` and `after` are positions in this cursor's own document.
XmlCursor::Node XmlCursor::NewElem(Node parent, Node after, std::wstring_view name,
                                   std::wstring_view data, DataKind kind) {
  pugi::xml_node into(parent);
  pugi::xml_node element = after
                               ? into.insert_child_after(pugi::node_element, pugi::xml_node(after))
                               : into.append_child(pugi::node_element);
  element.set_name(ToUtf8(name).c_str());
  AppendData(element, data, kind);
  return element.internal_object();
}

bool XmlCursor::SetAttribute(Node XmlCursor::*position, std::wstring_view name,
                             std::wstring_view value) {
  // The position comes as a member pointer, not a node, so that it can be read again after Own has
  // replaced its value.
  if (!(this->*position) || name.empty()) return false;
  Own();
  pugi::xml_node element(this->*position);
  const std::string key = ToUtf8(name);
  pugi::xml_attribute attribute = element.attribute(key.c_str());
  // Appending only when the name is absent keeps an existing attribute in its place.
  if (!attribute) attribute = element.append_attribute(key.c_str());
  attribute.set_value(ToUtf8(value).c_str());
  return true;
}

}  // namespace plat
