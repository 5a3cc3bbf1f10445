#pragma once

#include <QColor>
#include <map>
#include <string>
#include <vector>

namespace skintools {

// One row of the image table: a picture to draw and where it goes (format: skin/README.md).
struct ImageRow {
  int line = 0;
  std::string path;  // relative to the program folder
  int width = 0;
  int height = 0;
  std::string shape;
  QColor fill;  // invalid: none
  QColor stroke;
  std::string glyph;
  QColor ink;
  std::map<std::string, std::string> options;
};

enum class ImageKind { kNone, kPng, kBmp, kGif };

// The file kind a path's extension names.
ImageKind PictureKind(const std::string& path);

// Parses the whole table. false with "line N: reason" in error for a malformed row, an
// unknown shape or glyph, a path that is absolute, climbs out or names no .png, .bmp or
// .gif file, or a path given twice.
bool ParseImageTable(const std::string& text, std::vector<ImageRow>* rows, std::string* error);

}  // namespace skintools
