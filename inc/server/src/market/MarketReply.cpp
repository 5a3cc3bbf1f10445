/*
 * Opens a marketing reply at its "result" element and turns the code's text into a number, both
 * through CReplyEnvelope. Without a "result", the caller's code text keeps its former value.
 */
#include "server/src/market/MarketReply.h"

#include "server/src/disk/ServiceXml.h"
#include "server/src/frame/ReplyEnvelope.h"
#include "server/src/log/Log.h"

bool OpenMarketReply(const std::wstring& reply, plat::XmlCursor& xml, const char* reader, std::wstring& code) {
  if (!CReplyEnvelope::FindResult(reply, xml)) {
    QS_LOG(LOG_INFO, reader, L"reply of %d characters: Parse Error!", static_cast<int>(reply.size()));
    return false;
  }
  code = FirstChildText(xml, L"resultCode");
  QS_LOG(LOG_INFO, reader, L"reply of %d characters, resultCode[%s]", static_cast<int>(reply.size()), code);
  return true;
}

int MarketResult(const std::wstring& code) { return CReplyEnvelope::ResultCode(code); }
