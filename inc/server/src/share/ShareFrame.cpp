/*
 * Gives the share, link and notification classes their request frame and header lines on one side
 * and their reply reading on the other. A reader opens the envelope first and then uses the child
 * helpers on the same cursor. The numeric helpers go through ChildValue, so a missing child and an
 * empty one give the same number.
 */
#include "server/src/share/ShareFrame.h"

#include "server/src/frame/RequestXml.h"
#include "server/src/log/Log.h"
#include "server/src/share/ShareRecords.h"
#include "text/NumberText.h"

namespace {

constexpr wchar_t kCompressionLine[] = L"Accept-Encoding: gzip,deflate\r\n";
constexpr EnvelopeForm kShareEnvelope{.codeRequired = true, .codeNumeric = true};

}  // namespace

FrameForm ShareFrameForm(const char* className, const wchar_t* requestPath, const wchar_t* declaration) {
  return {.className = className,
          .requestPath = requestPath,
          .declaration = declaration,
          .header = {.acceptLine = false}};
}

AccountLines WithoutCompressionLine(const AccountLines& lines) {
  // The two texts are joined before the search, so the line is found in whichever of them holds
  // it.
  std::wstring block = lines.channelSrc + lines.userAgent;
  const std::size_t at = block.find(kCompressionLine);
  // The match includes the CR LF, so no blank line is left behind to end the header block early.
  if (at != std::wstring::npos) block.erase(at, std::char_traits<wchar_t>::length(kCompressionLine));
  return {L"", block};
}

EnvelopeResult OpenShareReply(const std::wstring& reply, plat::XmlCursor& xml, const char* reader) {
  const EnvelopeResult opened = CReplyEnvelope::Open(reply, xml, reader, kShareEnvelope);
  // The cast matches %d, as size() is wider than int on 64-bit platforms.
  QS_LOG(LOG_INFO, reader, L"reply[%d chars] result[%d]", static_cast<int>(reply.size()), opened.result);
  return opened;
}

int ReadNotifyReply(const std::wstring& reply, tagShareRetHead& head) {
  plat::XmlCursor xml;
  // Both checks come before desc is assigned, so a reply refused here leaves head untouched.
  if (!CReplyEnvelope::FindResult(reply, xml) || !xml.HasAttrib(L"resultCode")) return -50;
  head.desc = xml.GetAttrib(L"desc");
  return CReplyEnvelope::NumericResultCode(xml.GetAttrib(L"resultCode"));
}

void AddShareTextList(plat::XmlCursor& xml, const wchar_t* name, const wchar_t* itemName,
                      const std::vector<std::wstring>& texts) {
  AddChildList(xml, name, texts, [itemName](plat::XmlCursor& list, const std::wstring& text) {
    list.AddChildElem(itemName, text);
  });
}

std::wstring ChildValue(plat::XmlCursor& xml, const wchar_t* name) {
  // The search goes on from the current child, so without the reset a child standing before the
  // last one read would be missed.
  xml.ResetChildPos();
  return xml.FindChildElem(name) ? xml.GetChildData() : std::wstring();
}

int ChildNumber(plat::XmlCursor& xml, const wchar_t* name) { return WStringToInt(ChildValue(xml, name)); }

std::int64_t ChildNumber64(plat::XmlCursor& xml, const wchar_t* name) { return WStringToInt64(ChildValue(xml, name)); }
