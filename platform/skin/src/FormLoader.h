#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ElementReader.h"

namespace pugi {
class xml_node;
}

namespace plat::skin {

class Control;
class Form;
class ImageStore;
class Theme;

// Builds forms from their files (format: skin/README.md). Image paths are taken inside
// the skin's folder; pictures that are missing are noted, not refused.
class FormLoader {
 public:
  FormLoader(const Theme& theme, ImageStore& images, std::string folder);

  // nullptr with a reason ("file: <element>: problem") in error when the file cannot be
  // read, is malformed or holds an unknown element, attribute or value.
  std::unique_ptr<Form> Load(const std::wstring& name, const std::string& path, std::string* error);

  // Image files named by the forms loaded so far that do not exist.
  const std::vector<std::string>& MissingImages() const { return missing_; }

 private:
  std::unique_ptr<Control> LoadElement(const pugi::xml_node& node, bool root, std::string* error);
  bool LoadChildren(const pugi::xml_node& node, Control& parent, std::string* error);
  std::optional<StoreImage> LoadImage(const std::string& relative);

  const Theme& theme_;
  ImageStore& images_;
  std::string folder_;
  ElementReader::ImageLoader imageLoader_;
  std::vector<std::string> missing_;
};

}  // namespace plat::skin
