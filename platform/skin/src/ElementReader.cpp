/*
 * Turns the attribute strings of one XML node into typed values, with a fallback for attributes
 * that are missing. The typed getters all fetch their string through Read, which also records the
 * name as known. A malformed value goes to Bad, which keeps only the first message, so a caller
 * can read on without checking each result. Problem has to come after all other reads, because it
 * treats every name not yet asked for as a mistake.
 */
#include "ElementReader.h"

#include <charconv>
#include <map>
#include <sstream>
#include <vector>

#include "Layout.h"
#include "Theme.h"
#include "plat/Text.h"

namespace plat::skin {
namespace {

// The whole text must be one number: "-5" gives -5, while "12px", " 12", "+3", an empty text and a
// value too large for int give nullopt.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// Commas become blanks and the stream skips runs of blanks, so "left, bottom" gives two words and
// no empty one between them.
std::vector<std::string> Words(const std::string& text) {
  std::string spaced = text;
  for (char& c : spaced) c = c == ',' ? ' ' : c;
  std::istringstream in(spaced);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Four integers separated by commas.
std::optional<std::vector<int>> ParseFour(const std::string& text) {
  std::vector<int> values;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    const std::optional<int> v = ParseInt(part);
    if (!v) return std::nullopt;
    values.push_back(*v);
  }
  // getline yields no part after a final comma, so "1,2,3,4," also arrives here with four values
  // and needs the second test. An empty text has no values and stops at the first test, before
  // back() is called.
  if (values.size() != 4 || text.back() == ',') return std::nullopt;
  return values;
}

// A centre word has no bits but still settles its axis, which is why the axis is stored apart from
// the bits.
struct AnchorWord {
  unsigned bits;
  bool vertical;
};

const std::map<std::string, AnchorWord>& AnchorWords() {
  static const std::map<std::string, AnchorWord> words = {
      {"left", {kAnchorLeft, false}}, {"right", {kAnchorRight, false}}, {"hcenter", {0, false}},
      {"top", {kAnchorTop, true}},    {"bottom", {kAnchorBottom, true}}, {"vcenter", {0, true}}};
  return words;
}

}  // namespace

ElementReader::ElementReader(const pugi::xml_node& node, const Theme& theme, const ImageLoader& images)
    : node_(node), theme_(theme), images_(images) {}

std::string ElementReader::Describe() const {
  const std::string name = node_.attribute("name").value();
  return std::string("<") + node_.name() + (name.empty() ? "" : " name=\"" + name + "\"") + ">";
}

void ElementReader::Bad(const char* name, const std::string& why) {
  if (problem_.empty()) problem_ = Describe() + ": " + name + " " + why;
}

// empty() on a pugixml attribute means that there is no such attribute. One written as text=""
// counts as present and does not bring in the fallback.
bool ElementReader::Has(const char* name) const { return !node_.attribute(name).empty(); }

std::optional<std::string> ElementReader::Read(const char* name) {
  // Marked even when the attribute is absent: the name is then known to belong to this element.
  read_.insert(name);
  if (!Has(name)) return std::nullopt;
  return std::string(node_.attribute(name).value());
}

std::string ElementReader::Raw(const char* name) { return Read(name).value_or(std::string()); }

std::wstring ElementReader::Text(const char* name) { return FromUtf8(Raw(name)); }

int ElementReader::Int(const char* name, int fallback) {
  const std::optional<std::string> raw = Read(name);
  if (!raw) return fallback;
  const std::optional<int> value = ParseInt(*raw);
  if (!value) Bad(name, "'" + *raw + "' is not a number");
  return value.value_or(fallback);
}

bool ElementReader::Bool(const char* name, bool fallback) {
  const std::optional<std::string> raw = Read(name);
  if (!raw) return fallback;
  if (*raw == "true" || *raw == "1") return true;
  if (*raw == "false" || *raw == "0") return false;
  Bad(name, "'" + *raw + "' is not true or false");
  return fallback;
}

// The file gives edges, not a size: "10,20,110,50" becomes x 10, y 20, width 100, height 30. Equal
// edges are accepted and give an empty rectangle; reversed ones are an error.
QRect ElementReader::Rect(const char* name) {
  const std::optional<std::string> raw = Read(name);
  if (!raw) return {};
  const auto v = ParseFour(*raw);
  if (!v || (*v)[2] < (*v)[0] || (*v)[3] < (*v)[1]) {
    Bad(name, "'" + *raw + "' is not left,top,right,bottom");
    return {};
  }
  return QRect((*v)[0], (*v)[1], (*v)[2] - (*v)[0], (*v)[3] - (*v)[1]);
}

QMargins ElementReader::Margins(const char* name) {
  const std::optional<std::string> raw = Read(name);
  if (!raw) return {};
  const auto v = ParseFour(*raw);
  if (!v) Bad(name, "'" + *raw + "' is not left,top,right,bottom");
  return v ? QMargins((*v)[0], (*v)[1], (*v)[2], (*v)[3]) : QMargins();
}

QColor ElementReader::Color(const char* name, const QColor& fallback) {
  const std::optional<std::string> raw = Read(name);
  if (!raw) return fallback;
  // An invalid colour is a result of its own here, so a form can switch off a colour that the
  // fallback would otherwise supply.
  if (*raw == "none") return {};
  const QColor color = theme_.Color(*raw);
  if (!color.isValid()) Bad(name, "'" + *raw + "' is no theme colour and not #RRGGBB");
  return color.isValid() ? color : fallback;
}

QFont ElementReader::Font(const char* name, const QFont& fallback) {
  const std::optional<std::string> raw = Read(name);
  if (!raw) return fallback;
  if (!theme_.HasFont(*raw)) Bad(name, "'" + *raw + "' is no font of the theme");
  // The theme is asked even after an unknown name was recorded; the fallback serves only a missing
  // attribute.
  return theme_.Font(*raw);
}

StoreImage ElementReader::Image(const char* name) {
  const std::optional<std::string> raw = Read(name);
  if (!raw) return {};
  std::optional<StoreImage> image = images_(*raw);
  // Only a refused path is an error for the form. A missing file still yields an image object and
  // passes.
  if (!image) Bad(name, "'" + *raw + "' is not a path inside the skin folder");
  return image ? std::move(*image) : StoreImage();
}

// "right" alone gives right and top, "left right" gives both side edges and top, and "hcenter"
// gives top only, because it settles the horizontal axis without adding an edge.
unsigned ElementReader::Anchors(const char* name) {
  unsigned anchors = 0;
  bool horizontal = false;
  bool vertical = false;
  for (const std::string& word : Words(Raw(name))) {
    auto it = AnchorWords().find(word);
    if (it == AnchorWords().end()) {
      Bad(name, "'" + word + "' is not left, right, hcenter, top, bottom or vcenter");
      continue;
    }
    anchors |= it->second.bits;
    (it->second.vertical ? vertical : horizontal) = true;
  }
  if (!horizontal) anchors |= kAnchorLeft;
  if (!vertical) anchors |= kAnchorTop;
  return anchors;
}

int ElementReader::Align(int fallback) {
  static const std::map<std::string, int> horizontal = {
      {"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter}, {"right", Qt::AlignRight}};
  static const std::map<std::string, int> vertical = {
      {"top", Qt::AlignTop}, {"center", Qt::AlignVCenter}, {"bottom", Qt::AlignBottom}};
  // The fallback is split by axis so that each attribute replaces its own half: left and
  // vertically centred with valign="top" becomes left and top.
  int h = fallback & Qt::AlignHorizontal_Mask;
  int v = fallback & Qt::AlignVertical_Mask;
  if (auto raw = Read("align")) {
    auto it = horizontal.find(*raw);
    it != horizontal.end() ? void(h = it->second) : Bad("align", "'" + *raw + "' is not left, center or right");
  }
  if (auto raw = Read("valign")) {
    auto it = vertical.find(*raw);
    it != vertical.end() ? void(v = it->second) : Bad("valign", "'" + *raw + "' is not top, center or bottom");
  }
  return h | v;
}

ImageFit ElementReader::Fit(ImageFit fallback) {
  static const std::map<std::string, ImageFit> fits = {
      {"stretch", ImageFit::Stretch}, {"left", ImageFit::Left}, {"center", ImageFit::Center}};
  const std::optional<std::string> raw = Read("fit");
  if (!raw) return fallback;
  auto it = fits.find(*raw);
  if (it == fits.end()) Bad("fit", "'" + *raw + "' is not stretch, left or center");
  return it != fits.end() ? it->second : fallback;
}

std::string ElementReader::Problem() {
  for (pugi::xml_attribute a : node_.attributes()) {
    // Has no effect if a malformed value was recorded before, since Bad keeps the first message.
    if (!read_.count(a.name())) Bad(a.name(), "is not an attribute of this element");
  }
  return problem_;
}

}  // namespace plat::skin
