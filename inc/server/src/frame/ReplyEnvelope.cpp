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
  if (code == L"0") return {true, 0};
  return {false, ResultCode(code)};
}

int CReplyEnvelope::ResultCode(const std::wstring& text) { return WStringToInt(text); }
