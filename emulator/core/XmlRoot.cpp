#include "core/XmlRoot.h"

namespace emu {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipSpace(std::string_view& s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
}

// Drops text up to and including `end`; false when `end` never comes.
bool SkipPast(std::string_view& s, std::string_view end) {
  auto at = s.find(end);
  if (at == std::string_view::npos) return false;
  s.remove_prefix(at + end.size());
  return true;
}

// A DOCTYPE may hold an internal subset in brackets, with '>' inside it.
bool SkipDoctype(std::string_view& s) {
  int depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '[') ++depth;
    if (s[i] == ']') --depth;
    if (s[i] == '>' && depth <= 0) {
      s.remove_prefix(i + 1);
      return true;
    }
  }
  return false;
}

// One piece of the prolog; false when the next thing is not one.
bool SkipPrologItem(std::string_view& s) {
  if (s.starts_with("<?")) return SkipPast(s, "?>");
  if (s.starts_with("<!--")) return SkipPast(s, "-->");
  if (s.starts_with("<!DOCTYPE")) return SkipDoctype(s);
  return false;
}

}  // namespace

std::string XmlRootElement(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  SkipSpace(text);
  while (SkipPrologItem(text)) SkipSpace(text);
  if (!text.starts_with('<')) return {};
  text.remove_prefix(1);
  std::size_t n = 0;
  while (n < text.size() && !IsSpace(text[n]) && text[n] != '/' && text[n] != '>') ++n;
  if (n == text.size()) return {};
  std::string name(text.substr(0, n));
  return name.find_first_of("<!?\"'=") == std::string::npos ? name : std::string();
}

}  // namespace emu
