#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

// A reader of WebDAV replies that knows elements by namespace and local name, whatever
// prefixes (or default namespace) the server chose: each element's prefix is resolved
// through the xmlns declarations of the element and its ancestors.
namespace davxml {

inline constexpr std::string_view kDav = "DAV:";
inline constexpr std::string_view kCalDav = "urn:ietf:params:xml:ns:caldav";

// An element of a Document; valid while the document lives. A null element finds nothing
// and reads as empty text.
class Element {
 public:
  Element() = default;
  explicit Element(pugi::xml_node node) : node_(node) {}

  explicit operator bool() const { return static_cast<bool>(node_); }
  bool Is(std::string_view ns, std::string_view local) const;
  // The first child element with that name; with after, the first one that follows after.
  Element Child(std::string_view ns, std::string_view local) const;
  Element ChildAfter(const Element& after, std::string_view ns, std::string_view local) const;
  // The next sibling element with that name.
  Element Next(std::string_view ns, std::string_view local) const;
  // The text and CDATA directly inside the element, joined.
  std::wstring Text() const;

 private:
  pugi::xml_node node_;
};

class Document {
 public:
  // False when the text is not well-formed XML with a root element.
  bool Load(const std::wstring& text);
  Element Root() const;

 private:
  pugi::xml_document doc_;
};

}  // namespace davxml
