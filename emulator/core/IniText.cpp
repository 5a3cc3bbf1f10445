/*
 * Rewrites ini text so that given keys hold given values in one section. The text is cut into
 * lines that keep their line ends, each line is classed as header, entry or other, and the output
 * is built in a single pass. Flags for the current section and for the entries already written
 * decide where missing keys go.
 */
#include "core/IniText.h"

#include <strings.h>

#include <optional>
#include <string_view>

namespace emu {

namespace {

std::string_view TrimLine(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::string_view> SectionOf(std::string_view line) {
  line = TrimLine(line);
  auto close = line.find(']');
  if (!line.starts_with('[') || close == std::string_view::npos) return std::nullopt;
  // For "[main] x" close is 5, so the name is the 4 characters from index 1.
  return TrimLine(line.substr(1, close - 1));
}

// The key of a "key=value" line; empty for comments and other lines.
std::string_view KeyOf(std::string_view line) {
  line = TrimLine(line);
  auto equals = line.find('=');
  if (line.starts_with(';') || equals == std::string_view::npos) return {};
  return TrimLine(line.substr(0, equals));
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  // Ends an unterminated last line, so that entries or a header appended later do not run into it.
  if (!lines.empty() && !lines.back().ends_with('\n')) lines.back() += '\n';
  return lines;
}

std::string EntryLine(const std::pair<std::string, std::string>& entry) {
  return entry.first + "=" + entry.second + "\n";
}

// Index of the entry whose key the line sets; -1 when none.
int EntryIndex(std::string_view line, const IniEntries& entries) {
  std::string_view key = KeyOf(line);
  for (std::size_t i = 0; !key.empty() && i < entries.size(); ++i) {
    if (SameName(key, entries[i].first)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::string UpsertIniSection(const std::string& text, const std::string& section, const IniEntries& entries) {
  std::vector<std::string> lines = SplitLines(text);
  std::vector<bool> written(entries.size(), false);
  std::string out;
  bool inSection = false;
  bool sectionSeen = false;
  auto addMissing = [&] {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (!written[i]) out += EntryLine(entries[i]);
      written[i] = true;
    }
  };
  for (const std::string& line : lines) {
    std::optional<std::string_view> name = SectionOf(line);
    // Must come before inSection changes: the next header ends the section, and missing keys
    // belong above it.
    if (name && inSection) addMissing();
    // Once sectionSeen is set, a second section of the same name is copied unchanged.
    if (name) inSection = !sectionSeen && SameName(*name, section);
    sectionSeen = sectionSeen || inSection;
    int index = inSection ? EntryIndex(line, entries) : -1;
    out += index < 0 ? line : EntryLine(entries[static_cast<std::size_t>(index)]);
    if (index >= 0) written[static_cast<std::size_t>(index)] = true;
  }
  if (!sectionSeen) out += "[" + section + "]\n";
  // Serves a section that ran to the end of the text or was just created; otherwise every entry is
  // already marked written.
  addMissing();
  return out;
}

}  // namespace emu
