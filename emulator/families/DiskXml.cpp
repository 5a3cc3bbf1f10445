/*
 * Reads request bodies through pugixml and builds reply markup as plain strings. Element escapes
 * its text and hands it to Wrap, whereas Wrap and List insert what they get unchanged, so nested
 * markup must already be well formed. Nodes returned by RequestBody are handles into its document
 * and must not outlive it.
 */
#include "families/DiskXml.h"

#include "families/PortalTools.h"

namespace emu::disk {

bool RequestBody::Load(const std::string& body) {
  return static_cast<bool>(doc_.load_buffer(body.data(), body.size())) && doc_.document_element();
}

pugi::xml_node RequestBody::Node(const char* inner) const {
  pugi::xml_node root = doc_.document_element();
  return inner ? root.child(inner) : root;
}

std::string ChildText(pugi::xml_node node, const char* name) { return node.child(name).text().get(); }

std::vector<std::string> ChildItems(pugi::xml_node node, const char* list, const char* item) {
  std::vector<std::string> items;
  for (pugi::xml_node child : node.child(list).children(item)) items.emplace_back(child.text().get());
  return items;
}

std::string Element(std::string_view name, std::string_view text) { return Wrap(name, portal::XmlText(text)); }

std::string Element(std::string_view name, long long value) { return Wrap(name, std::to_string(value)); }

std::string Wrap(std::string_view name, std::string_view inner) {
  std::string out;
  // The 5 counts the characters of "<", ">", "</" and ">": "item" around "ab" takes 2 + 8 + 5 =
  // 15.
  out.reserve(inner.size() + 2 * name.size() + 5);
  out.append("<").append(name).append(">").append(inner).append("</").append(name).append(">");
  return out;
}

std::string List(std::string_view name, std::size_t count, std::string_view inner) {
  std::string out = "<" + std::string(name) + " length=\"" + std::to_string(count) + "\">";
  return out.append(inner).append("</").append(name).append(">");
}

}  // namespace emu::disk
