/*
 * Turns the text of the image table into ImageRow records, stopping at the first row it cannot
 * accept. ParseImageTable splits the text into lines, and ParseRow reads seven blank-separated
 * fields and then options from each, handing every field to its own small check. A failure travels
 * up as a reason string, empty meaning good, and gets its line number at the top. Options are
 * checked here only for their key=value form; their values are judged when the row is painted.
 */
#include "ImageTable.h"

#include <charconv>
#include <set>
#include <sstream>

#include "ImagePainter.h"

namespace skintools {
namespace {

bool ParseDimension(std::string_view text, int* value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  // The end check refuses trailing characters, so "24x2" fails although 24 was read from it.
  return ec == std::errc() && end == text.data() + text.size() && *value > 0 && *value <= 1024;
}

bool ParseSize(const std::string& text, ImageRow* row) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  const std::string_view view(text);
  return ParseDimension(view.substr(0, x), &row->width) && ParseDimension(view.substr(x + 1), &row->height);
}

bool IsBlankOrComment(const std::string& line) {
  // The '\r' lets an empty line of a CRLF file count as blank.
  const auto first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}

bool ParseColor(const std::string& text, QColor* color) {
  // The colour stays default-constructed, hence invalid, which stands for none.
  if (text == "-") return true;
  const bool hex = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                   text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
  if (hex) *color = QColor(QString::fromStdString(text));
  return hex;
}

bool SafePath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
  std::istringstream parts(path);
  for (std::string part; std::getline(parts, part, '/');) {
    // An empty part comes from a doubled slash, as in "a//b.png".
    if (part.empty() || part == "." || part == "..") return false;
  }
  return PictureKind(path) != ImageKind::kNone;
}

bool ParseOptions(std::istringstream& in, ImageRow* row) {
  for (std::string word; in >> word;) {
    const auto eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    // Splits at the first '=', so "a=b=c" gives "a" the value "b=c"; a repeated key keeps its last
    // value.
    row->options[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return true;
}

// Empty when the row is good, else the reason.
std::string ParseRow(const std::string& line, ImageRow* row) {
  std::istringstream in(line);
  std::string size, fill, stroke, ink;
  if (!(in >> row->path >> size >> row->shape >> fill >> stroke >> row->glyph >> ink)) {
    return "expected path, size, shape, fill, stroke, glyph, ink";
  }
  if (!SafePath(row->path)) return "path '" + row->path + "' is not a relative .png, .bmp or .gif path";
  if (!ParseSize(size, row)) return "size '" + size + "' is not WIDTHxHEIGHT with sides 1..1024";
  if (!IsShape(row->shape)) return "unknown shape '" + row->shape + "'";
  if (!IsGlyph(row->glyph)) return "unknown glyph '" + row->glyph + "'";
  if (!ParseColor(fill, &row->fill) || !ParseColor(stroke, &row->stroke) || !ParseColor(ink, &row->ink)) {
    return "colours are #RRGGBB, #AARRGGBB or -";
  }
  if (!ParseOptions(in, row)) return "options are key=value";
  return {};
}

}  // namespace

ImageKind PictureKind(const std::string& path) {
  const auto ends = [&path](const char* suffix) {
    const std::size_t n = std::char_traits<char>::length(suffix);
    // The strict comparison demands something before the suffix: ".png" alone is no picture. Case
    // matters too.
    return path.size() > n && path.compare(path.size() - n, n, suffix) == 0;
  };
  if (ends(".png")) return ImageKind::kPng;
  if (ends(".bmp")) return ImageKind::kBmp;
  return ends(".gif") ? ImageKind::kGif : ImageKind::kNone;
}

bool ParseImageTable(const std::string& text, std::vector<ImageRow>* rows, std::string* error) {
  std::istringstream in(text);
  std::set<std::string> paths;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Skipped lines count as well, so the number matches the line in the table.
    ++number;
    if (IsBlankOrComment(line)) continue;
    ImageRow row;
    row.line = number;
    std::string reason = ParseRow(line, &row);
    if (reason.empty() && !paths.insert(row.path).second) reason = "path '" + row.path + "' given twice";
    if (!reason.empty()) {
      *error = "line " + std::to_string(number) + ": " + reason;
      return false;
    }
    // Rows are appended as they pass, so after a failure the earlier ones remain in rows.
    rows->push_back(std::move(row));
  }
  return true;
}

}  // namespace skintools
