/*
 * Reads a skin file into three name-to-file maps, one for each entry kind, and answers lookups
 * from them; a failed load stops at the bad entry and keeps those stored before it.
 */
#include "Catalog.h"

#include <pugixml.hpp>

#include "XmlFile.h"
#include "plat/Text.h"

namespace plat::skin {

bool Catalog::Load(const std::string& path, std::string* error) {
  pugi::xml_document doc;
  if (!LoadXmlFile(path, "skin", &doc, error)) return false;
  const pugi::xml_node root = doc.child("skin");
  return LoadEntries(root, "form", Entry::Form, error) && LoadEntries(root, "menu", Entry::Menu, error) &&
         LoadEntries(root, "image", Entry::Image, error);
}

bool Catalog::LoadEntries(const pugi::xml_node& root, const char* tag, Entry kind, std::string* error) {
  for (pugi::xml_node entry : root.children(tag)) {
    const std::string name = entry.attribute("name").value();
    const std::string file = entry.attribute("file").value();
    if (name.empty() || file.empty()) return Fail(error, std::string("<") + tag + "> needs a name and a file");
    // A name repeated within a kind replaces the earlier file.
    files_[static_cast<int>(kind)][FromUtf8(name)] = file;
  }
  return true;
}

std::string Catalog::File(Entry kind, const std::wstring& name) const {
  const auto& files = files_[static_cast<int>(kind)];
  auto it = files.find(name);
  // Empty can only mean not found, because LoadEntries refuses entries without a file.
  return it != files.end() ? it->second : std::string();
}

std::vector<std::wstring> Catalog::Names(Entry kind) const {
  std::vector<std::wstring> names;
  // Map order: the names come sorted, not as the file lists them.
  for (const auto& [name, file] : files_[static_cast<int>(kind)]) names.push_back(name);
  return names;
}

}  // namespace plat::skin
