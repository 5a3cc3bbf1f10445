#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CalDav/CalDav.h"
#include "support/Radicale.h"

namespace caldavtest {

constexpr wchar_t kAccount[] = L"13800000000";
constexpr wchar_t kToken[] = L"tok-1";
constexpr wchar_t kDevice[] = L"dev-1";
// The account's calendar collection as the server names it.
constexpr char kCalendarPath[] = "/cal/dav/user/8613800000000/calendar/";

// The program's client home (short HTTP time-outs, plain log) and one Radicale that knows
// the account's Basic credential ("pc", account + ":" + token).
class CalDavEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
  static support::Radicale& Server();
};

// Each test starts with an empty calendar and the class signed in on Radicale.
class CalDavTest : public ::testing::Test {
 protected:
  void SetUp() override;
  static support::Radicale& Server() { return CalDavEnvironment::Server(); }
  static std::wstring ServerBase();
};

// A parameter record with only its Depth value set.
template <class Para>
Para Depth(const wchar_t* depth) {
  Para para;
  para.depth = depth;
  return para;
}

// An event with the given uid and times, everything else plain.
tagCreateNewCalendarEventPara Event(const std::wstring& uid, const std::wstring& start = L"20150301T090000",
                                    const std::wstring& end = L"20150301T100000");

// The same event as an update under etag.
tagUpdateCalendarEventPara UpdateOf(const tagCreateNewCalendarEventPara& event, const std::wstring& etag);

// The value of the first property name (as "SUMMARY") in iCalendar text, unfolded and
// unescaped; empty when there is none.
std::wstring PropertyValue(const std::wstring& ical, const std::wstring& name);

}  // namespace caldavtest
