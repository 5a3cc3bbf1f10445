/*
 * Walks the nodes under a container in one loop and appends their XML to m_out. Write opens an
 * element that has children and descends into it; Next finds the following node and closes each
 * parent it climbs out of. An element without children is opened and closed on the spot.
 */
#include "XmlWriter.h"

namespace plat {

namespace {

const char* EntityOf(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    default: return nullptr;
  }
}

}  // namespace

std::string XmlWriter::Write(pugi::xml_node container) {
  // The last call moved m_out away, so clearing gives it a known empty state.
  m_out.clear();
  pugi::xml_node node = container.first_child();
  while (node) {
    if (node.type() != pugi::node_element) {
      Data(node);
    } else if (node.first_child()) {
      Open(node);
      node = node.first_child();
      continue;
    } else {
      Open(node);
      Close(node);
    }
    node = Next(node, container);
  }
  return std::move(m_out);
}

// The node after `node` and its subtree in document order, closing the elements it leaves.
pugi::xml_node XmlWriter::Next(pugi::xml_node node, pugi::xml_node container) {
  // The climb ends only at container, so node must lie below it; container itself gets no end tag.
  while (!node.next_sibling()) {
    node = node.parent();
    if (node == container) return {};
    Close(node);
  }
  return node.next_sibling();
}

void XmlWriter::Open(pugi::xml_node element) {
  m_out += '<';
  m_out += element.name();
  for (pugi::xml_attribute attribute : element.attributes()) {
    m_out += ' ';
    m_out += attribute.name();
    m_out += "=\"";
    Escaped(attribute.value());
    m_out += '"';
  }
  m_out += '>';
}

void XmlWriter::Close(pugi::xml_node element) {
  m_out += "</";
  m_out += element.name();
  m_out += '>';
}

void XmlWriter::Data(pugi::xml_node node) {
  if (node.type() == pugi::node_pcdata) Escaped(node.value());
  if (node.type() == pugi::node_cdata) CData(node.value());
}

void XmlWriter::Escaped(std::string_view text) {
  for (char c : text) {
    const char* entity = EntityOf(c);
    if (entity) {
      m_out += entity;
    } else {
      m_out += c;
    }
  }
}

void XmlWriter::CData(std::string_view text) {
  static constexpr std::string_view kEnd = "]]>";
  m_out += "<![CDATA[";
  // For "a]]>b", at is 1: "a]]" ends one section and ">b" starts the next, so neither holds the
  // whole terminator.
  for (std::size_t at = text.find(kEnd); at != std::string_view::npos; at = text.find(kEnd)) {
    m_out += text.substr(0, at + 2);
    m_out += "]]><![CDATA[";
    text.remove_prefix(at + 2);
  }
  m_out += text;
  m_out += "]]>";
}

}  // namespace plat
