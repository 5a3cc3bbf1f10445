/*
 * Holds an ini file as a list of parsed lines that keep their original text, so an edit leaves the
 * other lines as they were written. Parse splits and classifies the bytes, and Serialize joins the
 * texts again. Lookups and edits go through FindSection, which gives the first section of a name
 * as a range of line positions, and KeyIndex, which searches that range. Index is an optional step
 * after parsing that speeds up Find; editing methods drop it first, because they move lines.
 */
#include "IniDocument.h"

#include "plat/Text.h"


namespace plat::fs_detail {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c; }

// EqualsNoCase, with the first bytes looked at first: two ASCII letters that differ in more
// than case end the comparison there (only non-ASCII characters fold to ASCII ones).
bool SameName(std::string_view a, std::string_view b) {
  if (!a.empty() && !b.empty()) {
    const auto x = static_cast<unsigned char>(a.front());
    const auto y = static_cast<unsigned char>(b.front());
    if (x < 0x80 && y < 0x80 && FoldAscii(x) != FoldAscii(y)) return false;
  }
  return EqualsNoCase(a, b);
}

std::string_view TrimLeft(std::string_view text) {
  std::size_t first = text.find_first_not_of(kBlanks);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// A closing line break adds no empty line: "a\r\nb\n" gives a and b.
std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    std::size_t cut = bytes.find('\n');
    std::string_view line = bytes.substr(0, cut);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    bytes = cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
  }
  return lines;
}

std::string KeyLine(std::string_view key, std::string_view value) {
  std::string text(key);
  text += '=';
  text += value;
  return text;
}

std::string HeaderLine(std::string_view section) {
  std::string text = "[";
  text += section;
  text += ']';
  return text;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  text = TrimLeft(text);
  std::size_t last = text.find_last_not_of(kBlanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// Unlike value, keeps the blanks at the end. The view points into text and lasts only as long as
// it does.
std::string_view IniDocument::Line::RawValue() const {
  std::size_t eq = text.find('=');
  return eq == std::string::npos ? std::string_view() : TrimLeft(std::string_view(text).substr(eq + 1));
}

IniDocument::Line IniDocument::ParseLine(std::string text) {
  Line line;
  std::string_view t = TrimBlanks(text);
  if (t.empty()) {
    line.kind = Line::Kind::Blank;
  } else if (t[0] == ';' || t[0] == '#') {
    line.kind = Line::Kind::Comment;
  } else if (t[0] == '[') {
    line.kind = Line::Kind::Header;
    // In "[ab]" the bracket is at 3, so 2 characters are taken. Without ']' the length stays huge
    // and substr takes the rest of the line.
    line.name = TrimBlanks(t.substr(1, t.find(']') - 1));
  } else {
    line.kind = Line::Kind::Key;
    std::size_t eq = t.find('=');
    // Without '=' the whole line is the name and hasValue stays false.
    line.name = TrimBlanks(t.substr(0, eq));
    line.hasValue = eq != std::string_view::npos;
    if (line.hasValue) line.value = TrimBlanks(t.substr(eq + 1));
  }
  // t is a view of text, so the move has to come last.
  line.text = std::move(text);
  return line;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  doc.bom_ = bytes.starts_with(kBom);
  if (doc.bom_) bytes.remove_prefix(kBom.size());
  std::size_t lf = bytes.find('\n');
  // The first line break decides for the whole file; Serialize then gives every line that ending,
  // also a last line that had none.
  doc.crlf_ = lf != std::string_view::npos && lf > 0 && bytes[lf - 1] == '\r';
  for (std::string& text : SplitLines(bytes)) doc.lines_.push_back(ParseLine(std::move(text)));
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string out = bom_ ? std::string(kBom) : std::string();
  const char* eol = crlf_ ? "\r\n" : "\n";
  for (const Line& line : lines_) {
    out += line.text;
    out += eol;
  }
  return out;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind == Line::Kind::Header) names.push_back(line.name);
  }
  return names;
}

bool IniDocument::HasSection(std::string_view section) const {
  Range range;
  return FindSection(section, &range);
}

// The pointers lead into lines_ and hold only until the next edit.
std::vector<const IniDocument::Line*> IniDocument::Keys(std::string_view section) const {
  std::vector<const Line*> keys;
  Range range;
  if (!FindSection(section, &range)) return keys;
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    if (lines_[i].kind == Line::Kind::Key) keys.push_back(&lines_[i]);
  }
  return keys;
}

// Scans the lines when there is no index or it cannot take one of the names.
const IniDocument::Line* IniDocument::Find(std::string_view section, std::string_view key) const {
  if (indexed_ && IniNameIndex::Indexable(section) && IniNameIndex::Indexable(key)) {
    const std::size_t at = index_.Find(section, key);
    return at == IniNameIndex::kNone ? nullptr : &lines_[at];
  }
  Range range;
  if (!FindSection(section, &range)) return nullptr;
  std::size_t at = KeyIndex(range, key);
  return at == kNone ? nullptr : &lines_[at];
}

// Only what Find can reach: the keys of the first section of each name.
void IniDocument::Index() {
  Unindex();
  for (const Line& line : lines_) {
    const bool named = line.kind == Line::Kind::Header || line.kind == Line::Kind::Key;
    // One name the index cannot take leaves the document without an index, and Find keeps
    // scanning.
    if (named && !IniNameIndex::Indexable(line.name)) return;
  }
  std::string_view section;
  bool first = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Line::Kind::Header) {
      Range range;
      section = line.name;
      first = FindSection(section, &range) && range.header == i;
    } else if (line.kind == Line::Kind::Key && first) {
      index_.Add(section, line.name, i);
    }
  }
  indexed_ = true;
}

void IniDocument::Unindex() {
  indexed_ = false;
  index_.Clear();
}

bool IniDocument::AddSection(std::string_view section) {
  Unindex();
  if (HasSection(section)) return false;
  AppendSection(section);
  return true;
}

// Returns whether the document changed, as the other edits do, save ReplaceSection, which always
// says true.
bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  Unindex();
  Range range;
  if (!FindSection(section, &range)) {
    AppendSection(section);
    Insert(lines_.size(), KeyLine(key, value));
    return true;
  }
  std::size_t at = KeyIndex(range, key);
  if (at == kNone) {
    Insert(EndOfKeys(range), KeyLine(key, value));
    return true;
  }
  // The key keeps the spelling it has in the file: setting "key" to 2 turns "Key = 1" into
  // "Key=2". Texts are compared whole, so setting 1 there also counts as a change, because the
  // blanks go.
  std::string text = KeyLine(lines_[at].name, value);
  if (text == lines_[at].text) return false;
  lines_[at] = ParseLine(std::move(text));
  return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  Unindex();
  Range range;
  if (!FindSection(section, &range)) return false;
  bool changed = false;
  for (std::size_t at = KeyIndex(range, key); at != kNone; at = KeyIndex(range, key)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
    // The section is one line shorter now; with the old end, the next search would run into the
    // following section or past the last line.
    --range.end;
    changed = true;
  }
  return changed;
}

bool IniDocument::DeleteSection(std::string_view section) {
  Unindex();
  bool changed = false;
  // Removes every section of that name, looking afresh each time because the erase moved the
  // positions. Comments above the next header go too, as they lie within the range.
  for (Range range; FindSection(section, &range); changed = true) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range.header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range.end));
  }
  return changed;
}

bool IniDocument::ReplaceSection(std::string_view section, const std::vector<std::string>& lines) {
  Unindex();
  Range range;
  if (!FindSection(section, &range)) {
    AppendSection(section);
    // The range was not filled by the failed search; it is needed below.
    FindSection(section, &range);
  }
  std::size_t end = range.end;
  while (end > range.header + 1 && lines_[end - 1].kind == Line::Kind::Blank) --end;
  std::vector<Line> body;
  for (const std::string& text : lines) body.push_back(ParseLine(text));
  auto first = lines_.begin() + static_cast<std::ptrdiff_t>(range.header + 1);
  lines_.erase(first, lines_.begin() + static_cast<std::ptrdiff_t>(end));
  // The position is worked out anew, since the erase made first invalid.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(range.header + 1), body.begin(), body.end());
  return true;
}

// The range runs from the header to the next header or the end of the file, end not included. When
// nothing matches, range is left untouched.
bool IniDocument::FindSection(std::string_view section, Range* range) const {
  std::size_t i = 0;
  while (i < lines_.size() && !(lines_[i].kind == Line::Kind::Header && SameName(lines_[i].name, section))) ++i;
  if (i == lines_.size()) return false;
  range->header = i;
  for (++i; i < lines_.size() && lines_[i].kind != Line::Kind::Header; ++i) {}
  range->end = i;
  return true;
}

std::size_t IniDocument::KeyIndex(const Range& range, std::string_view key) const {
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    if (lines_[i].kind == Line::Kind::Key && SameName(lines_[i].name, key)) return i;
  }
  return kNone;
}

// New keys go after the section's last key, before the blank lines and comments that
// lead into the next section.
std::size_t IniDocument::EndOfKeys(const Range& range) const {
  // Without any key the new one goes right below the header. With keys at 1 and 3 and a comment at
  // 2, the result is 4.
  std::size_t at = range.header + 1;
  for (std::size_t i = at; i < range.end; ++i) {
    if (lines_[i].kind == Line::Kind::Key) at = i + 1;
  }
  return at;
}

// Does not look for a section of the same name; callers do that first.
void IniDocument::AppendSection(std::string_view section) {
  if (!lines_.empty() && lines_.back().kind != Line::Kind::Blank) Insert(lines_.size(), "");
  Insert(lines_.size(), HeaderLine(section));
}

// Parsing the text here keeps kind, name and value in step with it. Positions from at onwards move
// up by one, so ranges found earlier no longer fit.
void IniDocument::Insert(std::size_t at, std::string text) {
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(std::move(text)));
}

}  // namespace plat::fs_detail
