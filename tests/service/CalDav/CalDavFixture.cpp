/*
 * Runs one Radicale server for the whole test program and points CCalDav at a calendar on it
 * before each test. The global environment writes the configuration and then starts the server,
 * which the fixture's SetUp relies on. The free functions build event parameters and read
 * properties back out of iCalendar text.
 */
#include "CalDavFixture.h"

#include <memory>
#include <utility>

#include "http/httpx/HttpX.h"
#include "plat/Text.h"
#include "server/src/config/IConfig.h"
#include "support/TempHome.h"

namespace caldavtest {

namespace {

// Both exist only between the environment's SetUp and TearDown. The server is released before the
// home, the reverse of their creation.
std::unique_ptr<support::TempHome> g_home;
std::unique_ptr<support::Radicale> g_radicale;

::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CalDavEnvironment);

// A backslash gives way to the character after it, with n or N becoming a line break: "a\,b" turns
// into "a,b". A backslash at the very end is kept.
std::wstring Unescape(const std::wstring& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\\' && i + 1 < text.size()) {
      ++i;
      out += (text[i] == L'n' || text[i] == L'N') ? L'\n' : text[i];
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

void CalDavEnvironment::SetUp() {
  g_home = std::make_unique<support::TempHome>();
  CIConfig::SetConfigDir(L"");
  // The pairs hold key then value, while SetConfigValue takes the value first.
  for (auto [key, value] : {std::pair{L"ConnectTimeOut", L"3"}, {L"RecvOrSendDataTimeOut", L"5"},
                            {L"IsLogEncode", L"0"}, {L"LogLevel", L"0"}}) {
    CIConfig::SetConfigValue(value, key, L"SDK");
  }
  CIConfig::InitConfigParam(nullptr);
  g_radicale = std::make_unique<support::Radicale>();
  g_radicale->AddAccount("pc", plat::ToUtf8(std::wstring(kAccount) + L":" + kToken));
}

void CalDavEnvironment::TearDown() {
  g_radicale.reset();
  g_home.reset();
}

support::Radicale& CalDavEnvironment::Server() { return *g_radicale; }

void CalDavTest::SetUp() {
  ASSERT_TRUE(Server().Running()) << Server().Error();
  Server().AddCalendar(kCalendarPath);
  // Lifts a stop on requests that an earlier test may have left.
  CHttpX::StopReq(0);
  CCalDav::InitCalDav(kAccount, ServerBase(), kToken, kDevice);
}

std::wstring CalDavTest::ServerBase() { return plat::FromUtf8(Server().Url("")); }

tagCreateNewCalendarEventPara Event(const std::wstring& uid, const std::wstring& start, const std::wstring& end) {
  tagCreateNewCalendarEventPara para;
  para.ifNoneMatch = L"*";
  para.uid = uid;
  para.created = para.lastModified = para.dtStamp = L"20150201T080000Z";
  para.dtStart = start;
  para.dtEnd = end;
  para.summary = L"Meeting";
  return para;
}

tagUpdateCalendarEventPara UpdateOf(const tagCreateNewCalendarEventPara& e, const std::wstring& etag) {
  // These values are matched to fields by position, so swapping two strings would still compile
  // but fill the wrong fields.
  return {etag,          e.created,      e.lastModified, e.dtStamp,          e.uid,   e.summary,  e.description,
          e.dtStart,     e.dtEnd,        e.location,     e.alarmAction,      e.alarmTrigger,      e.alarmDescription,
          e.rrule,       e.hasAlarm,     e.extraText};
}

// Gives the first matching property's unescaped value; an absent property and an empty value both
// come back empty.
std::wstring PropertyValue(const std::wstring& ical, const std::wstring& name) {
  std::wstring unfolded;
  for (std::size_t i = 0; i < ical.size(); ++i) {
    const bool lineEnd = ical[i] == L'\n' || (ical[i] == L'\r' && i + 1 < ical.size() && ical[i + 1] == L'\n');
    // The index just past the line end, two on for CR LF and one for a bare LF. "Mee", CR LF,
    // space, "ting" thus joins into "Meeting".
    const std::size_t next = i + (ical[i] == L'\r' ? 2 : 1);
    if (lineEnd && next < ical.size() && (ical[next] == L' ' || ical[next] == L'\t')) {
      i = next;  // a fold: drop the line end and the blank
    } else if (ical[i] != L'\r') {
      unfolded += ical[i];
    }
  }
  for (std::size_t at = 0; at < unfolded.size();) {
    std::size_t end = unfolded.find(L'\n', at);
    if (end == std::wstring::npos) end = unfolded.size();
    const std::wstring line = unfolded.substr(at, end - at);
    // The colon or semicolon check keeps "DT" from matching "DTSTART:".
    if (line.rfind(name, 0) == 0 && line.size() > name.size() && (line[name.size()] == L':' || line[name.size()] == L';')) {
      // Parameters before the first colon are dropped, so "DTSTART;VALUE=DATE:20150201" yields
      // "20150201".
      return Unescape(line.substr(line.find(L':') + 1));
    }
    at = end + 1;
  }
  return {};
}

}  // namespace caldavtest
