/*
 * Finds elements by namespace and local name on top of pugixml. Document owns the parsed tree and
 * Element is a light handle into it. The searches of Element go through FirstFrom, which tests
 * each sibling with Named, and Named resolves the prefix with NamespaceOf.
 */
#include "CalDav/DavXml.h"

#include <cstring>
#include <string>

#include "plat/Text.h"

namespace davxml {

namespace {

// The namespace bound to prefix (empty: the default namespace) at node; empty when unbound.
std::string_view NamespaceOf(pugi::xml_node node, std::string_view prefix) {
  const std::string attribute = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
  // Walks outwards from the node itself, so the nearest declaration wins, as XML scoping demands.
  for (; node && node.type() == pugi::node_element; node = node.parent()) {
    if (pugi::xml_attribute bound = node.attribute(attribute.c_str())) return bound.value();
  }
  return {};
}

bool Named(pugi::xml_node node, std::string_view ns, std::string_view local) {
  if (node.type() != pugi::node_element) return false;
  const std::string_view name = node.name();
  // "D:prop" splits into prefix "D" and name "prop"; a name without a colon belongs to the default
  // namespace.
  const std::size_t colon = name.find(':');
  const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
  const std::string_view own = colon == std::string_view::npos ? name : name.substr(colon + 1);
  return own == local && NamespaceOf(node, prefix) == ns;
}

// The search includes node itself, so callers pass the first candidate, not the element before it.
Element FirstFrom(pugi::xml_node node, std::string_view ns, std::string_view local) {
  for (; node; node = node.next_sibling()) {
    if (Named(node, ns, local)) return Element(node);
  }
  return {};
}

}  // namespace

bool Element::Is(std::string_view ns, std::string_view local) const { return Named(node_, ns, local); }

Element Element::Child(std::string_view ns, std::string_view local) const {
  return FirstFrom(node_.first_child(), ns, local);
}

Element Element::ChildAfter(const Element& after, std::string_view ns, std::string_view local) const {
  // after must be a child of this element, because the search runs along the siblings of after.
  return after ? FirstFrom(after.node_.next_sibling(), ns, local) : Child(ns, local);
}

Element Element::Next(std::string_view ns, std::string_view local) const {
  return FirstFrom(node_.next_sibling(), ns, local);
}

std::wstring Element::Text() const {
  std::string text;
  for (pugi::xml_node child = node_.first_child(); child; child = child.next_sibling()) {
    // Text may arrive in several pieces, for instance around a CDATA section; nested elements and
    // comments are left out.
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  }
  return plat::FromUtf8(text);
}

bool Document::Load(const std::wstring& text) {
  const std::string bytes = plat::ToUtf8(text);
  const pugi::xml_parse_result parsed =
      doc_.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  return parsed && doc_.document_element();
}

Element Document::Root() const { return Element(doc_.document_element()); }

}  // namespace davxml
