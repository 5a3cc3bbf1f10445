#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QRect>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>

#include "ImageStore.h"
#include "Style.h"

namespace plat::skin {

class Theme;

// Reads the attributes of one element of a form or menu file. Every attribute read is
// marked; Problem() names the first malformed value, or else the first attribute that
// nothing read (a misspelt name), so that form authors learn of their mistakes.
class ElementReader {
 public:
  // Resolves an image path of the skin: nullopt for a refused path; the picture, decoded
  // when first asked for (a null image for a file that is missing).
  using ImageLoader = std::function<std::optional<StoreImage>(const std::string& relative)>;

  ElementReader(const pugi::xml_node& node, const Theme& theme, const ImageLoader& images);

  bool Has(const char* name) const;
  std::string Raw(const char* name);
  std::wstring Text(const char* name);
  int Int(const char* name, int fallback);
  bool Bool(const char* name, bool fallback);
  // "left,top,right,bottom"; an empty rectangle when the attribute is missing.
  QRect Rect(const char* name);
  QMargins Margins(const char* name);
  // A colour of the theme or "#RRGGBB"; fallback when missing, invalid for "none".
  QColor Color(const char* name, const QColor& fallback);
  QFont Font(const char* name, const QFont& fallback);
  StoreImage Image(const char* name);
  // "left", "right", "top", "bottom", separated by blanks or commas; an axis without a
  // word keeps its default (left, top); "hcenter" / "vcenter" anchor to neither edge.
  unsigned Anchors(const char* name);
  // align = left | center | right, valign = top | center | bottom.
  int Align(int fallback);
  ImageFit Fit(ImageFit fallback);

  std::string Problem();

 private:
  void Bad(const char* name, const std::string& why);
  std::optional<std::string> Read(const char* name);
  std::string Describe() const;

  pugi::xml_node node_;
  const Theme& theme_;
  const ImageLoader& images_;
  std::set<std::string> read_;
  std::string problem_;
};

}  // namespace plat::skin
