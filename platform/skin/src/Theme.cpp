/*
 * Fills two name-keyed maps from a theme file and answers lookups with fallbacks instead of
 * errors. Load stops at the first bad entry and keeps what it stored before; a repeated name takes
 * the last value.
 */
#include "Theme.h"

#include <pugixml.hpp>

#include "XmlFile.h"
#include "plat/Text.h"
#include "plat/ui/Font.h"

namespace plat::skin {

QColor ParseHexColor(const std::string& text) {
  if (text.size() != 7 && text.size() != 9) return {};
  // Needed besides the length test: "magenta" also has seven characters, and QColor would accept
  // it as a name.
  if (text[0] != '#') return {};
  if (text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return {};
  return QColor(QString::fromStdString(text));
}

bool Theme::Load(const std::string& path, std::string* error) {
  pugi::xml_document doc;
  if (!LoadXmlFile(path, "theme", &doc, error)) return false;
  // A missing attribute reads as an empty string, 0 or false, so a font without a size reaches
  // LoadFont as 0 and is refused there.
  for (pugi::xml_node font : doc.child("theme").children("font")) {
    if (!LoadFont(font.attribute("name").value(), font.attribute("face").value(),
                  font.attribute("size").as_int(), font.attribute("bold").as_bool(), error)) {
      return false;
    }
  }
  for (pugi::xml_node color : doc.child("theme").children("color")) {
    const std::string value = color.attribute("value").value();
    QColor parsed = ParseHexColor(value);
    if (!parsed.isValid()) return Fail(error, "theme colour '" + value + "' is not #RRGGBB");
    colors_[color.attribute("name").value()] = parsed;
  }
  return true;
}

bool Theme::LoadFont(const char* name, const char* face, int size, bool bold, std::string* error) {
  if (size <= 0) return Fail(error, std::string("theme font '") + name + "' has no size");
  const ui::Font font(FromUtf8(face), -size, bold ? ui::FW_BOLD : ui::FW_NORMAL);
  fonts_[name] = font.ToQFont();
  return true;
}

QFont Theme::Font(const std::string& name) const {
  auto it = fonts_.find(name);
  if (it != fonts_.end()) return it->second;
  it = fonts_.find("default");
  return it != fonts_.end() ? it->second : ui::Font().ToQFont();
}

QColor Theme::Color(const std::string& text) const {
  // "none" has no branch of its own: it ends up invalid because the lookup below does not find it.
  if (text.empty() || text[0] == '#') return ParseHexColor(text);
  auto it = colors_.find(text);
  return it != colors_.end() ? it->second : QColor();
}

}  // namespace plat::skin
