#pragma once

#include <QColor>
#include <QFont>
#include <map>
#include <string>

namespace plat::skin {

// The theme file (.skn) of a skin: named fonts and colours that forms refer to.
//   <theme>
//     <font name="default" face="微软雅黑" size="12" bold="false"/>
//     <color name="text" value="#373737"/>
//   </theme>
// The font "default" and the colour "text" are what elements use unless they name others.
class Theme {
 public:
  // Reads the file; false with a reason in error when it cannot be read or is malformed.
  bool Load(const std::string& path, std::string* error);

  // A named font; the default font for an empty or unknown name.
  QFont Font(const std::string& name) const;
  bool HasFont(const std::string& name) const { return fonts_.count(name) != 0; }
  bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
  // "#RRGGBB", "#AARRGGBB" or a theme colour's name; an invalid colour for "none", an
  // empty text or an unknown name.
  QColor Color(const std::string& text) const;

 private:
  bool LoadFont(const char* name, const char* face, int size, bool bold, std::string* error);

  std::map<std::string, QFont> fonts_;
  std::map<std::string, QColor> colors_;
};

// "#RRGGBB" or "#AARRGGBB"; invalid for anything else.
QColor ParseHexColor(const std::string& text);

}  // namespace plat::skin
