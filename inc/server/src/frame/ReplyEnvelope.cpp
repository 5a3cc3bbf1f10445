/*
 * Opens a reply's "result" element and turns its "resultCode" into a result, telling readers
 * whether a payload follows.
 */
#include "server/src/frame/ReplyEnvelope.h"

#include "text/NumberText.h"

bool CReplyEnvelope::FindResult(const std::wstring& reply, plat::XmlCursor& xml) {
  xml.SetDoc(reply);
  return xml.FindElem(L"result");
}

EnvelopeResult CReplyEnvelope::Open(const std::wstring& reply, plat::XmlCursor& xml, const char* reader,
                                    EnvelopeForm form) {
  if (!FindResult(reply, xml)) {
    if (form.logLevel != LOG_OFF) QS_LOG(form.logLevel, reader, L"Parse Error!");
    return {false, form.missingResult};
  }
  if (form.codeRequired && !xml.HasAttrib(L"resultCode")) return {false, form.missingResult};
  const std::wstring code = xml.GetAttrib(L"resultCode");
  // Compared as text, so "00" misses this branch and gives result 0 without payload.
  if (code == L"0") return {true, 0};
  return {false, form.codeNumeric ? NumericResultCode(code) : ResultCode(code)};
}

int CReplyEnvelope::ResultCode(const std::wstring& text) { return WStringToInt(text); }

int CReplyEnvelope::NumericResultCode(const std::wstring& text) {
  constexpr int kNoNumber = -50;
  const std::size_t first = text.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return kNoNumber;
  const std::size_t last = text.find_last_not_of(L" \t");
  // For " -12 " first is 1, last is 3 and digits is 2, so only "12" is checked.
  std::size_t digits = first + (text[first] == L'-' || text[first] == L'+' ? 1 : 0);
  // True for a lone sign: "-" has first and last 0 but digits 1.
  if (digits > last) return kNoNumber;
  for (std::size_t at = digits; at <= last; ++at) {
    if (text[at] < L'0' || text[at] > L'9') return kNoNumber;
  }
  return ResultCode(text);
}
