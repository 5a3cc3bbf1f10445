/*
 * Reads the shipped form and menu XML under the program folder to work out where things appear. A
 * form lookup walks nested containers and sums their offsets, while a menu lookup counts the
 * entries shown before the wanted one. Files are loaded anew on each call, so nothing is cached
 * between lookups.
 */
#include "SkinForm.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plat/Folders.h"

namespace journey {

namespace {

// All four numbers are needed; a missing attribute arrives as an empty string and gives nothing.
std::optional<Rect> ParseRect(const char* text) {
  Rect r;
  if (std::sscanf(text, "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom) != 4) return std::nullopt;
  return r;
}

// Searches depth first and returns the first match in document order. Child rectangles are
// relative to their container: one of 5,5,25,15 in a container at 10,20 becomes 15,25,35,35.
std::optional<Rect> FindIn(const pugi::xml_node& parent, const std::string& element, int dx, int dy) {
  for (const pugi::xml_node& child : parent.children()) {
    const std::optional<Rect> rect = ParseRect(child.attribute("rect").as_string());
    // A child without a readable rectangle is passed over together with all it contains, as there
    // is no offset to add for them.
    if (!rect) continue;
    if (element == child.attribute("name").as_string()) return rect->Offset(dx, dy);
    if (std::strcmp(child.name(), "container") == 0) {
      if (auto inner = FindIn(child, element, dx + rect->left, dy + rect->top)) return inner;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> MenuEntry(const std::string& skinFolder, const std::string& menuName, const std::string& text,
                             const std::vector<std::string>& hidden) {
  pugi::xml_document menu;
  const std::string path = plat::JoinPath(plat::JoinPath(plat::ProgramDir(), skinFolder), menuName + ".xml");
  if (!menu.load_file(path.c_str())) return std::nullopt;
  int shown = 0;
  for (const pugi::xml_node& item : menu.child("menu").children("item")) {
    const std::string itemText = item.attribute("text").as_string();
    if (itemText == text) return shown;
    // An entry without the attribute counts as visible.
    const bool hiddenByFile = std::string(item.attribute("visible").as_string("true")) == "false";
    // With entries A, B and C and B hidden, C is at 1.
    if (!hiddenByFile && std::find(hidden.begin(), hidden.end(), itemText) == hidden.end()) ++shown;
  }
  return std::nullopt;
}

std::optional<Rect> FormElement(const std::string& skinFolder, const std::string& formName, const std::string& element) {
  pugi::xml_document form;
  const std::string path = plat::JoinPath(plat::JoinPath(plat::ProgramDir(), skinFolder), formName + ".xml");
  if (!form.load_file(path.c_str())) return std::nullopt;
  return FindIn(form.child("form"), element, 0, 0);
}

}  // namespace journey
