/*
 * Builds the XML requests for push messages and missions, sends them through one shared request
 * frame and reads the replies into records. Each request hands its Parse method to Frame().Call
 * for a synchronous reply, and the dispatch rows name the same method for an asynchronous one, so
 * both paths fill a record alike. The hook and the rows are registered while statics are
 * initialised; InitIMarket must then run before a request can go out. The list readers filter as
 * they read, so callers get just the entries that can still be used.
 */
#include "server/src/market/IMarket.h"

#include "plat/Clock.h"
#include "plat/Format.h"
#include "server/src/aas/Aas.h"
#include "server/src/aas/AasServiceInits.h"
#include "server/src/disk/ServiceXml.h"
#include "server/src/dispatch/DispatchRows.h"
#include "server/src/dispatch/DispatchTable.h"
#include "server/src/frame/RequestFrame.h"
#include "server/src/frame/RequestXml.h"
#include "server/src/log/Log.h"
#include "server/src/market/MarketReply.h"
#include "text/NumberText.h"

namespace {

constexpr wchar_t kMarketingPath[] = L"/wvkk/api/IMarketing";
constexpr wchar_t kMissionPath[] = L"/wvkk/api/IFreeMission";

const FrameForm kMarketForm{
    .className = "CIMarket", .declaration = kXmlDeclUtf8, .header = {.acceptText = L"Accept:application/xml"}};

// The bool exists so that the hook is registered during static initialisation, before the account
// code runs it; its value is not read here.
const bool kMarketHooked = CAasServiceInits::Hook(AasService::Market, &CIMarket::InitIMarket);

constexpr RowForm kMarketRow{.userData = UserData::Record};

// A row ties a request code to the reader of its reply. The callback travels as a void pointer, so
// the record type of the reader must be the one that request's callback takes; the compiler cannot
// notice a mismatch.
const bool kMarketRows = CDispatchTable::AddRows({
    {EN_MARKET_GETPUSHMSG, RecordRow<kMarketRow>(&CIMarket::ParseGetPushMsg)},
    {EN_MARKET_RPTCLICKMSG, RecordRow<kMarketRow>(&CIMarket::ParseRptClickMsg)},
    {EN_MARKET_GETMISSONINFO, RecordRow<kMarketRow>(&CIMarket::ParseGetMissonInfo)},
    {EN_MARKET_RPTMISSON, RecordRow<kMarketRow>(&CIMarket::ParseRptMisson)},
});

// Pairs an element name with the member that receives its text, so a further field needs a member
// and a table row but no new reading code.
struct PushField {
  const wchar_t* element;
  std::wstring tagPushMsgInfo::*field;
};

constexpr PushField kPushFields[] = {
    {L"pushMsgId", &tagPushMsgInfo::pushMsgId}, {L"title", &tagPushMsgInfo::title},
    {L"content", &tagPushMsgInfo::content},     {L"url", &tagPushMsgInfo::url},
    {L"terminal", &tagPushMsgInfo::terminal},   {L"endTime", &tagPushMsgInfo::endTime},
};

struct MissionField {
  const wchar_t* element;
  std::wstring tagFreeMissionInfo::*field;
};

constexpr MissionField kMissionFields[] = {
    {L"missionId", &tagFreeMissionInfo::missionId}, {L"missionName", &tagFreeMissionInfo::missionName},
    {L"describe", &tagFreeMissionInfo::describe},   {L"terminal", &tagFreeMissionInfo::terminal},
    {L"freeSpace", &tagFreeMissionInfo::freeSpace}, {L"activeTime", &tagFreeMissionInfo::activeTime},
    {L"maxTimes", &tagFreeMissionInfo::maxTimes},   {L"finishTimes", &tagFreeMissionInfo::finishTimes},
};

// Fills a fresh Record from the children of the current item, one lookup per table row. An element
// the item lacks leaves its field empty, which the filters below then judge.
template <class Record, class Field, std::size_t N>
Record ReadFields(plat::XmlCursor& xml, const Field (&fields)[N]) {
  Record record;
  for (const Field& f : fields) record.*f.field = FirstChildText(xml, f.element);
  return record;
}

// Now as the push messages' end times are written: yyyyMMddHHmmss, local time.
std::wstring LocalNowText() {
  // The zero-padded fixed widths make text order equal to time order: 9:07:02 ends in "090702" and
  // sorts before "101500", whereas an unpadded "972" would not.
  const plat::SYSTEMTIME t = plat::ProcessClock().LocalTime();
  return plat::Format(L"%04d%02d%02d%02d%02d%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// Compares the end time as text, which holds as long as it has the same 14-digit form as now. The
// comparison is strict: a message ending in "235959" is shown at "235958" and dropped at "235959".
bool IsShownPush(const tagPushMsgInfo& push, const std::wstring& now) {
  return push.terminal == L"0" && !push.pushMsgId.empty() && !push.title.empty() && !push.endTime.empty() &&
         push.endTime > now;
}

// The counts are compared as numbers because text order would fail: with maxTimes "10" and
// finishTimes "9" the mission is open, though "10" sorts before "9". Equal counts, such as "3" and
// "3", close it.
bool IsOpenMission(const tagFreeMissionInfo& mission) {
  return (mission.terminal == L"0" || mission.terminal == L"3") &&
         WStringToInt64(mission.maxTimes) > WStringToInt64(mission.finishTimes);
}

// Each item of the list `listName` under "result", in document order, as read(item).
template <class Read>
void ForEachListItem(plat::XmlCursor& xml, const wchar_t* listName, const wchar_t* itemName, Read read) {
  // The search for the list goes on from the current child, so the position is reset first;
  // otherwise a list standing before an element read earlier, such as inviteCode, could be missed.
  xml.ResetChildPos();
  IntoNextChild(xml, listName, [&](plat::XmlCursor& list) { ForEachChild(list, itemName, read); });
}

// Erases the callback's type for the request frame. Taking Ret from the callback keeps the callers
// type-checked up to this point; after it, the dispatch row alone decides which record the
// callback gets.
template <class Ret>
CallForm MarketCall(RequestCallback<Ret> callback, void* userData) {
  return CallForm::Callback(reinterpret_cast<void*>(callback), userData);
}

}  // namespace

CRequestFrame& CIMarket::Frame() {
  // Built at the first call, so it does not depend on the order in which statics of different
  // files are initialised. The adverts use this same frame, and one InitIMarket therefore serves
  // them too.
  static CRequestFrame frame(kMarketForm);
  return frame;
}

void CIMarket::InitIMarket(const std::wstring& user, const std::wstring& baseUrl, const std::wstring& token,
                           const std::wstring& deviceId, const std::wstring& sessionId) {
  // Both brace lists are filled by position and hold texts, so two swapped values would still
  // compile. The channel and user-agent headers are the ones CAas gives at the time of this call.
  Frame().Init({user, baseUrl, token, deviceId, sessionId}, {CAas::GetChannelSrcHeader(), CAas::GetUserAgent()});
  QS_LOG(LOG_INFO, "CIMarket::InitIMarket", L"user[%s] url[%s]", user, baseUrl);
}

// ret is filled during this call just on the synchronous path. With a callback, the reply is read
// later into a record of its own and the caller's ret is not the one delivered.
int CIMarket::getPushMsg(const std::wstring& account, tagGetPushMsgRet& ret, RequestCallback<tagGetPushMsgRet> callback,
                         void* userData) {
  std::wstring document =
      BuildDocument(L"getPushMsg", [&](plat::XmlCursor& xml) { xml.AddChildElem(L"account", account); });
  return Frame().Call({.operation = "CIMarket::getPushMsg",
                       .code = EN_MARKET_GETPUSHMSG,
                       .document = std::move(document),
                       .requestPath = kMarketingPath},
                      MarketCall(callback, userData), ret, &ParseGetPushMsg);
}

int CIMarket::rptClickMsg(const tagRptClickMsgReq& req, tagRptClickMsgRet& ret,
                          RequestCallback<tagRptClickMsgRet> callback, void* userData) {
  std::wstring document = BuildDocument(L"rptClickMsg", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", req.account}, {L"msgInfoId", req.msgInfoId}});
  });
  return Frame().Call({.operation = "CIMarket::rptClickMsg",
                       .code = EN_MARKET_RPTCLICKMSG,
                       .document = std::move(document),
                       .requestPath = kMarketingPath},
                      MarketCall(callback, userData), ret, &ParseRptClickMsg);
}

int CIMarket::getMissonInfo(const std::wstring& account, tagGetMissonInfoRet& ret,
                            RequestCallback<tagGetMissonInfoRet> callback, void* userData) {
  // The service's element is spelled getMissionInfo, unlike the method and its code; a renaming on
  // the C++ side must leave this text alone.
  std::wstring document =
      BuildDocument(L"getMissionInfo", [&](plat::XmlCursor& xml) { xml.AddChildElem(L"account", account); });
  return Frame().Call({.operation = "CIMarket::getMissonInfo",
                       .code = EN_MARKET_GETMISSONINFO,
                       .document = std::move(document),
                       .requestPath = kMissionPath},
                      MarketCall(callback, userData), ret, &ParseGetMissonInfo);
}

int CIMarket::rptMisson(const tagRptMissonReq& req, tagRptMissonRet& ret, RequestCallback<tagRptMissonRet> callback,
                        void* userData) {
  std::wstring document = BuildDocument(L"rptMission", [&](plat::XmlCursor& xml) {
    AddChildren(xml, {{L"account", req.account}, {L"finishCount", req.finishCount}, {L"missionId", req.missionId}});
  });
  return Frame().Call({.operation = "CIMarket::rptMisson",
                       .code = EN_MARKET_RPTMISSON,
                       .document = std::move(document),
                       .requestPath = kMissionPath},
                      MarketCall(callback, userData), ret, &ParseRptMisson);
}

int CIMarket::ParseGetPushMsg(const std::wstring& reply, tagGetPushMsgRet& ret) {
  plat::XmlCursor xml;
  if (!OpenMarketReply(reply, xml, "CIMarket::ParseGetPushMsg", ret.strResultCode)) return -50;
  // Taken once before the loop, so all messages of one reply are judged against the same moment.
  const std::wstring now = LocalNowText();
  ForEachListItem(xml, L"pushMsgInfos", L"pushMsgInfo", [&](plat::XmlCursor& item) {
    tagPushMsgInfo push = ReadFields<tagPushMsgInfo>(item, kPushFields);
    if (IsShownPush(push, now)) ret.vecPushMsg.push_back(std::move(push));
  });
  return MarketResult(ret.strResultCode);
}

int CIMarket::ParseRptClickMsg(const std::wstring& reply, tagRptClickMsgRet& ret) {
  plat::XmlCursor xml;
  if (!OpenMarketReply(reply, xml, "CIMarket::ParseRptClickMsg", ret.strResultCode)) return -50;
  return MarketResult(ret.strResultCode);
}

int CIMarket::ParseGetMissonInfo(const std::wstring& reply, tagGetMissonInfoRet& ret) {
  plat::XmlCursor xml;
  if (!OpenMarketReply(reply, xml, "CIMarket::ParseGetMissonInfo", ret.strResultCode)) return -50;
  // Read before the list and independent of it: the invite code is delivered even when no mission
  // passes the filter.
  ret.inviteCode = FirstChildText(xml, L"inviteCode");
  ForEachListItem(xml, L"freeMissionInfos", L"freeMissionInfo", [&](plat::XmlCursor& item) {
    tagFreeMissionInfo mission = ReadFields<tagFreeMissionInfo>(item, kMissionFields);
    if (IsOpenMission(mission)) ret.vecMission.push_back(std::move(mission));
  });
  return MarketResult(ret.strResultCode);
}

int CIMarket::ParseRptMisson(const std::wstring& reply, tagRptMissonRet& ret) {
  plat::XmlCursor xml;
  if (!OpenMarketReply(reply, xml, "CIMarket::ParseRptMisson", ret.strResultCode)) return -50;
  ret.finishedTimes = FirstChildText(xml, L"finishedTimes");
  return MarketResult(ret.strResultCode);
}
