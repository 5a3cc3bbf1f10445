/*
 * Masks secrets in web XML before it is logged, by scanning the text rather than parsing it, so
 * broken XML is handled too. MaskWebXml walks from one '<' to the next, copies what it passes and
 * puts the mask in place of a secret element's content.
 */
#include "IpcWindow/LogMask.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>

namespace {

// Must be lower case, because IsSecretName lowers the name before it searches. A part matches
// anywhere in the name, so "tmpticket" is secret as well.
constexpr std::array<std::wstring_view, 5> kSecretParts = {L"token", L"ticket", L"pass", L"pwd", L"secret"};
constexpr std::wstring_view kMask = L"***";

std::wstring Lower(std::wstring_view text) {
  std::wstring lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
  return lower;
}

bool IsSecretName(std::wstring_view name) {
  std::wstring lower = Lower(name);
  return std::any_of(kSecretParts.begin(), kSecretParts.end(),
                     [&](std::wstring_view part) { return lower.find(part) != std::wstring::npos; });
}

bool EndsName(wchar_t c) { return c == L'>' || c == L'/' || std::iswspace(c); }

// The element name of a start tag at open ('<'); empty for end tags, comments and the like.
std::wstring_view StartTagName(std::wstring_view text, std::size_t open) {
  std::size_t begin = open + 1;
  if (begin >= text.size() || text[begin] == L'/' || text[begin] == L'!' || text[begin] == L'?') return {};
  std::size_t end = begin;
  while (end < text.size() && !EndsName(text[end])) ++end;
  return text.substr(begin, end - begin);
}

// Where the content of the element that starts at open ends: its end tag, or the text's end.
std::size_t ContentEnd(std::wstring_view text, std::size_t contentBegin, std::wstring_view name) {
  std::wstring endTag = L"</" + std::wstring(name);
  // Both sides are lowered so that the case of the end tag does not matter. Lowering works
  // character by character, so a position in the lowered copy is valid in text.
  std::size_t end = Lower(text).find(Lower(endTag), contentBegin);
  return end == std::wstring::npos ? text.size() : end;
}

}  // namespace

std::wstring MaskWebXml(const std::wstring& text) {
  std::wstring out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t open = text.find(L'<', pos);
    if (open == std::wstring::npos) break;
    std::wstring_view name = StartTagName(text, open);
    std::size_t close = text.find(L'>', open);
    bool selfClosed = close != std::wstring::npos && close > open && text[close - 1] == L'/';
    if (name.empty() || !IsSecretName(name) || selfClosed) {
      // Copies up to and including this '<' and moves just past it, so the scan always advances
      // and elements nested in a harmless one are still looked at.
      out.append(text, pos, open + 1 - pos);
      pos = open + 1;
      continue;
    }
    if (close == std::wstring::npos) {  // a cut start tag: nothing after its name is shown
      out.append(text, pos, open + 1 + name.size() - pos);
      out += kMask;
      return out;
    }
    out.append(text, pos, close + 1 - pos);
    std::size_t end = ContentEnd(text, close + 1, name);
    if (end > close + 1) out += kMask;
    // Continues at the end tag, which the next round copies as ordinary text: "<token>12</token>"
    // becomes "<token>***</token>". An empty element gets no mask.
    pos = end;
  }
  out.append(text, std::min(pos, text.size()), std::wstring::npos);
  return out;
}
