#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace plat {

// Writes a node tree as raw UTF-8 XML: no declaration, no indentation, names as stored,
// every element with a start and an end tag, & < > " ' escaped in data and attribute
// values, and a "]]>" inside a CDATA section split across two sections. Only elements,
// text and CDATA are written. The walk is iterative, so deep trees cannot exhaust the stack.
class XmlWriter {
 public:
  // The children of `container` and everything under them.
  std::string Write(pugi::xml_node container);

 private:
  pugi::xml_node Next(pugi::xml_node node, pugi::xml_node container);
  void Open(pugi::xml_node element);
  void Close(pugi::xml_node element);
  void Data(pugi::xml_node node);
  void Escaped(std::string_view text);
  void CData(std::string_view text);

  std::string m_out;
};

}  // namespace plat
