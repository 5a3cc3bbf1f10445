#pragma once

#include <map>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace plat::skin {

// The skin file (.dui): which forms, menus and images the skin has, each a file inside
// the skin's folder.
//   <skin>
//     <form name="AboutDUI" file="AboutDUI.xml"/>
//     <menu name="TrayMenu" file="TrayMenu.xml"/>
//     <image name="DragGuideImg.Normal" file="images/DragGuide.png"/>
//   </skin>
class Catalog {
 public:
  enum class Entry { Form, Menu, Image };

  bool Load(const std::string& path, std::string* error);

  // The file named for the entry, relative to the skin's folder; empty when there is none.
  std::string File(Entry kind, const std::wstring& name) const;
  std::vector<std::wstring> Names(Entry kind) const;

 private:
  bool LoadEntries(const pugi::xml_node& root, const char* tag, Entry kind, std::string* error);

  std::map<std::wstring, std::string> files_[3];
};

}  // namespace plat::skin
