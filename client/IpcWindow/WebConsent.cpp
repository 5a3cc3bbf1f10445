/*
 * Words the consent questions and fits the download question into the message box by width, not by
 * character count. DownloadQuestion measures its fixed wording, shares out the remaining units and
 * has KeepEnds and KeepEnd shorten the name and the folder.
 */
#include "IpcWindow/WebConsent.h"

#include <algorithm>

namespace webconsent {

namespace {

constexpr wchar_t kCut[] = L"…";
// Must equal what UnitsOf gives for the character in kCut, or shortened texts miss their width.
constexpr int kCutUnits = 2;

// From Hangul on everything counts wide but the half-width forms.
int UnitsOf(wchar_t c) { return c >= 0x1100 && !(c >= 0xFF61 && c <= 0xFFDC) ? 2 : 1; }

// The longest start (or end) of text within units.
std::wstring Part(const std::wstring& text, int units, bool fromEnd) {
  std::wstring part;
  int used = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = fromEnd ? text[text.size() - 1 - i] : text[i];
    if (used + UnitsOf(c) > units) break;
    used += UnitsOf(c);
    part += c;
  }
  if (fromEnd) std::reverse(part.begin(), part.end());
  return part;
}

std::wstring KeepEnds(const std::wstring& text, int units) {
  if (Units(text) <= units) return text;
  // The end gets the odd unit. Twenty narrow letters a to t cut to 11 units leave 9, so 4 from the
  // start and 5 from the end: "abcd…pqrst".
  const int left = std::max(units - kCutUnits, 0);
  const std::wstring tail = Part(text, left - left / 2, true);
  return Part(text, left / 2, false) + kCut + tail;
}

std::wstring KeepEnd(const std::wstring& text, int units) {
  if (Units(text) <= units) return text;
  return kCut + Part(text, std::max(units - kCutUnits, 0), true);
}

}  // namespace

int Units(const std::wstring& text) {
  int units = 0;
  for (wchar_t c : text) units += UnitsOf(c);
  return units;
}

std::wstring SignInQuestion(const std::wstring& account) {
  return L"网页请求用帐号" + account + L"登录Tessaly管家，是否同意？";
}

std::wstring DownloadQuestion(const std::vector<std::wstring>& names, const std::wstring& folder) {
  const std::wstring first = names.empty() ? std::wstring() : names.front();
  const std::wstring count = std::to_wstring(names.size()) + L"项";
  // The entries are named by the first one's name, when it has one.
  const std::wstring before = first.empty() ? count : L"“";
  const std::wstring after = first.empty() ? L"" : names.size() > 1 ? L"”等" + count : L"”";
  const int room = kQuestionUnits - Units(L"网页请求将" + before + after + L"下载到“”，是否同意？");
  // The name gets half the room, or more when the folder leaves it, but no more than it needs.
  // With one named entry the wording takes 36 of 72 units; a 40-unit name and a 10-unit folder
  // then get 26 and 10, while a 30-unit folder makes it 18 and 18.
  const int nameRoom = std::min(Units(first), std::max(room / 2, room - Units(folder)));
  return L"网页请求将" + before + KeepEnds(first, nameRoom) + after + L"下载到“" + KeepEnd(folder, room - nameRoom) +
         L"”，是否同意？";
}

}  // namespace webconsent
