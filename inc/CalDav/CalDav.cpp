/*
 * Keeps the calendar client's one request frame and stores the session in it. The hook set up
 * below passes the account data to InitCalDav, and the header search lets reply parsers pick out
 * single values.
 */
#include "CalDav/CalDav.h"

#include "plat/Text.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/log/Log.h"

namespace {

const FrameForm kCalDavForm{.className = "CCalDav", .header = {.acceptLine = false, .keepAliveLine = true}};

void InitFromAccount(const std::wstring& account, const std::wstring& address, const std::wstring& token,
                     const std::wstring& deviceId, const std::wstring&) {
  CCalDav::InitCalDav(account, address, token, deviceId);
}

// Initialising this constant is what registers the hook, so no other code here has to call it.
const bool kHooked = CAasServiceInits::Hook(AasService::CalDav, &InitFromAccount);

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

CRequestFrame& CCalDav::Frame() {
  static CRequestFrame frame(kCalDavForm);
  return frame;
}

void CCalDav::InitCalDav(const std::wstring& account, const std::wstring& baseUrl, const std::wstring& token,
                         const std::wstring& deviceId) {
  Frame().Init({account, baseUrl, token, deviceId, {}}, {CAas::GetChannelSrcHeader(), CAas::GetUserAgent()});
  QS_LOG(LOG_INFO, "CCalDav::InitCalDav", L"user[%s] url[%s]", account, baseUrl);
}

void CCalDav::FindHeaderOption(const std::wstring& name, const std::wstring& headers, std::wstring& out) {
  for (std::size_t line = 0; line < headers.size();) {
    const std::size_t end = headers.find(L"\r\n", line);
    if (end == std::wstring::npos) return;
    // The length check keeps the match within the line, and the comparison is anchored at the
    // line's start. With name "DAV:" the line "DAV: 1, 2" gives "1,2".
    if (end - line >= name.size() && plat::EqualsNoCase(std::wstring_view(headers).substr(line, name.size()), name)) {
      out.clear();
      for (std::size_t at = line + name.size(); at < end; ++at) {
        if (!IsBlank(headers[at])) out += headers[at];
      }
      return;
    }
    line = end + 2;
  }
}
