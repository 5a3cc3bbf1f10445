/*
 * Builds a Menu from an XML file by recursive descent. LoadMenu opens the document, LoadItems
 * walks the children of one element, and LoadItem reads one entry and calls LoadItems again for
 * the entries nested in it. The first problem stops the whole load: its text travels up through
 * error, and LoadMenu puts the file path in front.
 */
#include "MenuLoader.h"

#include <pugixml.hpp>

#include "ElementReader.h"
#include "XmlFile.h"

namespace plat::skin {
namespace {

// Declared ahead because LoadItem and LoadItems call each other.
bool LoadItems(const pugi::xml_node& parent, const Theme& theme, const MenuLook& look,
               std::vector<Menu::Item>* items, std::string* error);

bool LoadItem(const pugi::xml_node& node, const Theme& theme, const MenuLook& look, Menu::Item* item,
              std::string* error) {
  const ElementReader::ImageLoader noImages = [](const std::string&) { return std::optional<StoreImage>(); };
  ElementReader reader(node, theme, noImages);
  item->id = reader.Int("id", 0);
  item->text = reader.Text("text");
  item->visible = reader.Bool("visible", true);
  item->enabled = reader.Bool("enabled", true);
  // Asked after the last read so that it can cover all the attributes above. A missing id was read
  // as 0 and fails the next check.
  std::string problem = reader.Problem();
  if (problem.empty() && item->id <= 0) problem = "<item> needs a positive id";
  if (!problem.empty()) return Fail(error, problem);
  std::vector<Menu::Item> sub;
  if (!LoadItems(node, theme, look, &sub, error)) return false;
  // Only an item with nested entries gets a sub-menu: id 5200 holding id 5201 gets a Menu named by
  // its own text, while 5201 keeps a null sub and acts as a command.
  if (!sub.empty()) item->sub = std::make_unique<Menu>(item->text, std::move(sub), look);
  return true;
}

bool LoadItems(const pugi::xml_node& parent, const Theme& theme, const MenuLook& look,
               std::vector<Menu::Item>* items, std::string* error) {
  for (pugi::xml_node node : parent.children()) {
    if (node.type() != pugi::node_element) continue;
    Menu::Item item;
    const std::string_view tag = node.name();
    if (tag == "separator") {
      item.separator = true;
    } else if (tag != "item") {
      return Fail(error, std::string("<") + node.name() + "> is neither <item> nor <separator>");
    } else if (!LoadItem(node, theme, look, &item, error)) {
      return false;
    }
    items->push_back(std::move(item));
  }
  return true;
}

}  // namespace

std::unique_ptr<Menu> LoadMenu(const std::wstring& name, const std::string& path, const Theme& theme,
                               const MenuLook& look, std::string* error) {
  pugi::xml_document doc;
  if (!LoadXmlFile(path, "menu", &doc, error)) return nullptr;
  std::vector<Menu::Item> items;
  if (!LoadItems(doc.child("menu"), theme, look, &items, error)) {
    if (error) *error = path + ": " + *error;
    return nullptr;
  }
  return std::make_unique<Menu>(name, std::move(items), look);
}

}  // namespace plat::skin
