#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "IniNameIndex.h"

namespace plat::fs_detail {

// An ini file held as its lines, so that a rewrite keeps comments, blank lines and lines
// it does not understand. Section and key names compare without case; when a name occurs
// twice, the first section, and the first key in it, count. Keys above the first section
// belong to none.
class IniDocument {
 public:
  struct Line {
    enum class Kind { Blank, Comment, Header, Key };
    Kind kind = Kind::Blank;
    std::string text;   // as in the file, without the line end
    std::string name;   // section (Header) or key (Key), trimmed
    std::string value;  // trimmed; Key lines with '=' only
    bool hasValue = false;

    // The text after '=' with only its leading blanks removed.
    std::string_view RawValue() const;
  };

  // A UTF-8 byte order mark is dropped and written back; CRLF files stay CRLF.
  static IniDocument Parse(std::string_view bytes);
  std::string Serialize() const;

  // Every header, in file order, duplicates included.
  std::vector<std::string> SectionNames() const;
  bool HasSection(std::string_view section) const;
  // The key lines of the section, duplicates included.
  std::vector<const Line*> Keys(std::string_view section) const;
  const Line* Find(std::string_view section, std::string_view key) const;
  // Find looks names up in a table from now until the next edit: for a document read many
  // times. Not for a document others read at the same time.
  void Index();

  // Each edit reports whether it changed the document.
  bool AddSection(std::string_view section);
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);  // every copy in the section
  bool DeleteSection(std::string_view section);                    // every section of the name
  // Replaces the section's lines (comments included) with the given ones.
  bool ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

 private:
  struct Range {
    std::size_t header;
    std::size_t end;  // one past the last line of the section
  };

  static Line ParseLine(std::string text);
  bool FindSection(std::string_view section, Range* range) const;
  std::size_t KeyIndex(const Range& range, std::string_view key) const;
  std::size_t EndOfKeys(const Range& range) const;
  void AppendSection(std::string_view section);
  void Insert(std::size_t at, std::string text);
  void Unindex();

  std::vector<Line> lines_;
  bool bom_ = false;
  bool crlf_ = false;
  IniNameIndex index_;
  bool indexed_ = false;
};

// Trimmed of spaces, tabs and other ASCII blanks at both ends.
std::string_view TrimBlanks(std::string_view text);

}  // namespace plat::fs_detail
