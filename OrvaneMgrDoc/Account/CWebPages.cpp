/*
 * Builds the addresses of the service's pages from configured bases and session values, and opens
 * them in the browser. OpenPortalPage picks a page by number, records its data point where it has
 * one and passes on to the method that builds the address. Those methods all end in Open, which
 * refuses anything but a web address. The note client is the exception: it gets a request record
 * through the session instead of an address.
 */
#include "Account/CWebPages.h"

#include <memory>

#include "Account/IAccountSession.h"
#include "Account/IPageOpener.h"
#include "Account/NoteClientRequest.h"
#include "Account/UrlText.h"
#include "Log/Log.h"
#include "Protect/GateCheck.h"
#include "QuorelSdk/SdkLogin.h"
#include "Untils/Untils.h"
#include "plat/Text.h"

namespace {

constexpr wchar_t kSection[] = L"ORVANEMGR";
constexpr wchar_t kMemberCentreKey[] = L"USERMSGHEADER_HTTP";
constexpr wchar_t kBackPath[] = L"/Orvane/proxy/wqa.jsp";
constexpr std::size_t kAddressRoom = 1023;

struct PortalPage {
  int page;
  const wchar_t* key;
  const wchar_t* code;   // data point recorded first; null for none
  const wchar_t* value;
};

// Pages 2, 3 and 12 are handled before this table is searched, and 8 is in neither place, so it
// opens nothing.
constexpr PortalPage kPortalPages[] = {
    {1, L"PORTAL_HTTP", nullptr, nullptr},          {4, L"HELP_HTTP", nullptr, nullptr},
    {5, L"WEBRECYCLE_HTTP", L"30300156", L"1"},     {6, L"STRONG_HTTP", L"30300156", L"2"},
    {7, L"OUTLINK_HTTP", L"30300156", L"3"},        {9, L"ADDRESSLIST_HTTP", L"30300156", L"6"},
    {10, L"SMS_HTTP", L"30300156", L"7"},           {11, L"SHARE_HTTP", nullptr, nullptr},
    {13, L"USERLEVEL_HTTP", nullptr, nullptr},
};

std::wstring ConfigValue(const wchar_t* key) {
  std::wstring value;
  Untils::ReadConfigIni(key, kSection, value);
  return value;
}

// Shortens only: a text within the room comes back whole. The room counts wide characters, not
// bytes.
std::wstring Cut(const std::wstring& text, std::size_t room) { return text.substr(0, room); }

// A temporary ticket of the account's session; empty when the service gives none.
std::wstring TemporaryTicket(const std::wstring& account, const std::wstring& token) {
  tagThirPassScripPara para{account, token};
  tagThirPassScripRet ret;
  const int result = getPassScrip(para, ret, nullptr, nullptr);
  MGR_LOG(CLog::kInfo, L"CWebPages::OpenChangePasswdWeb", L"获取临时票据，返回结果:%d", result);
  return result == 0 ? ret.strTmpTicket : std::wstring();
}

}  // namespace

CWebPages::CWebPages(IAccountSession& session, IPageOpener& opener) : session_(session), opener_(opener) {}

void CWebPages::OpenPortalPage(int page, int extra) {
  if (page == 2) {
    if (extra == 3) {
      session_.RecordDataPoint(L"30300156", L"4");
    } else {
      session_.RecordDataPoint(L"30300117", L"");
    }
    return OpenConfiguredPage(L"WEBTIMELINE_HTTP");
  }
  if (page == 3) return OpenUserMsgPage();
  if (page == 12) return OpenChangePasswdWeb();
  for (const PortalPage& entry : kPortalPages) {
    if (entry.page != page) continue;
    // Recorded before the configuration is read, so the data point is sent even when the key is
    // missing and no page opens.
    if (entry.code != nullptr) session_.RecordDataPoint(entry.code, entry.value);
    return OpenConfiguredPage(entry.key);
  }
}

// The first "%s" takes the token, the second the pass id (else the account).
void CWebPages::OpenConfiguredPage(const wchar_t* key) {
  const std::wstring address = ConfigValue(key);
  if (address.empty()) return;
  const AccountInfo login = session_.CurrentLogin();
  const std::wstring& user = login.PASS_ID.empty() ? login.ACCOUNT : login.PASS_ID;
  // The values are encoded before they are filled in, so a '&' or '#' in the token cannot end its
  // parameter. The cut comes last and counts the filled address: a long token leaves less room for
  // what follows it.
  Open(Cut(urltext::FillPlaces(address, urltext::PercentEncode(session_.Token()), urltext::PercentEncode(user)),
           kAddressRoom));
}

void CWebPages::OpenUserMsgPage() {
  const std::wstring base = ConfigValue(kMemberCentreKey);
  if (base.empty()) return;
  const std::wstring account = session_.CurrentLogin().ACCOUNT;
  // The check covers optype 1, sourceid 5 and the raw account, joined without separators: account
  // "abc" gives "15abc". A change to either number in the address must be made here too.
  const std::string check = MakeGateCheck(plat::ToUtf8(L"15" + account));
  Open(base + L"?optype=1&sourceid=5&mobilenumber=" + urltext::PercentEncode(account) +
       L"&check=" + plat::FromUtf8(check));
}

void CWebPages::OpenChangePasswdWeb() {
  MGR_LOG(CLog::kInfo, L"CWebPages::OpenChangePasswdWeb", L"Open Change Passwd Url.");
  const std::wstring base = ConfigValue(kMemberCentreKey);
  if (base.empty()) return;
  const AccountInfo login = session_.CurrentLogin();
  const std::wstring back = urltext::HostOf(base) + kBackPath;
  std::wstring address = base + L"?optype=12&sourceid=5&backurl=" + urltext::PercentEncode(back);
  // An empty pass id or ticket leaves its parameter out. It then adds nothing to the checked text
  // either, so address and check stay in step.
  if (!login.PASS_ID.empty()) address += L"&gateid=" + urltext::PercentEncode(login.PASS_ID);
  const std::wstring ticket = TemporaryTicket(login.ACCOUNT, session_.Token());
  if (!ticket.empty()) address += L"&artifact=" + urltext::PercentEncode(ticket);
  // The parts stand in the order of the address: optype 12, sourceid 5, way back, pass id, ticket.
  // All are raw, so the encoded forms used above must not be passed here.
  const std::string check = MakeGateCheck(plat::ToUtf8(L"12" L"5" + back + login.PASS_ID + ticket));
  Open(address + L"&check=" + plat::FromUtf8(check));
}

void CWebPages::OpenNoteClient(const tagAccountReply* reply) {
  // Comes before the null check, so the use is counted even when there is no reply record to
  // answer.
  session_.RecordDataPoint(L"30300156", L"5");
  if (reply == nullptr) return;
  auto request = std::make_unique<NoteClientRequest>();
  request->window = reply->hWnd;
  // Each text is cut to the room its field is declared with, so the starter can rely on those
  // lengths.
  request->account = Cut(session_.CurrentLogin().ACCOUNT, NoteClientRequest::kAccountRoom);
  request->token = Cut(session_.Token(), NoteClientRequest::kTokenRoom);
  request->product = Cut(L"orvane", NoteClientRequest::kProductRoom);
  request->version = Cut(L"2.0", NoteClientRequest::kVersionRoom);
  session_.StartNoteClient(std::move(request));
}

void CWebPages::Open(const std::wstring& url) {
  // The one gate before the browser for all pages of this class. The address can hold the token or
  // a ticket, and the log message does not include it.
  if (!IsWebAddress(url)) {
    MGR_LOG(CLog::kError, L"CWebPages::Open", L"not a web address, not opened");
    return;
  }
  opener_.Open(url);
}
