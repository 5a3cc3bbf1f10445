#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reading the XML bodies of the cloud disk's requests and writing its replies.
namespace emu::disk {

// One request body. Element names that the client writes with a trailing blank
// ("<MSISDN >") are read without it.
class RequestBody {
 public:
  // False when the body is not an XML document.
  bool Load(const std::string& body);
  // The root element, or the element `inner` below it when given; empty when missing.
  pugi::xml_node Node(const char* inner = nullptr) const;

 private:
  pugi::xml_document doc_;
};

// The text of the child element `name`; empty when there is none.
std::string ChildText(pugi::xml_node node, const char* name);
// The texts of the `item` children of the child element `list`, in order.
std::vector<std::string> ChildItems(pugi::xml_node node, const char* list, const char* item);

// <name>text</name>, the text escaped.
std::string Element(std::string_view name, std::string_view text);
std::string Element(std::string_view name, long long value);
// <name>inner</name>, the inner markup as it is.
std::string Wrap(std::string_view name, std::string_view inner);
// <name length="count">inner</name>.
std::string List(std::string_view name, std::size_t count, std::string_view inner);

}  // namespace emu::disk
