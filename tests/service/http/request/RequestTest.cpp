#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <stdexcept>

#include "service/LogFixture.h"
#include "http/curl/CallGuard.h"
#include "http/request/HttpServerParam.h"
#include "plat/Text.h"

namespace {

void Complete(const std::wstring&, const std::string&, int, void*, void*, const std::wstring&) {}

// A default record asks for GET over HTTP/1.1, secure flag on, every text empty.
TEST(RequestRecord, Defaults) {
  tagAsyncClientHTTPServerParam r;
  EXPECT_EQ(r.strMethod, L"GET");
  EXPECT_EQ(r.strVersion, L"HTTP/1.1");
  EXPECT_TRUE(r.bSecure);
  EXPECT_TRUE(r.strUrl.empty() && r.strBody.empty() && r.strHeader.empty() && r.strExtra.empty() &&
              r.strAux.empty());
  EXPECT_EQ(r.pfnComplete, nullptr);
  EXPECT_EQ(r.pCallback, nullptr);
  EXPECT_EQ(r.pUserData, nullptr);
}

// A wide body is stored as its UTF-8 bytes, an empty one as no bytes.
TEST(RequestRecord, BodyIsUtf8) {
  tagSyncClientHTTPServerParam r(L"http://h/p", L"A: b\r\n", L"<a>\u4E2D</a>", L"POST");
  EXPECT_EQ(r.strBody, "<a>\xE4\xB8\xAD</a>");
  EXPECT_EQ(r.strMethod, L"POST");
  EXPECT_EQ(r.strHeader, L"A: b\r\n");
  EXPECT_EQ(r.strVersion, L"HTTP/1.1");
  EXPECT_TRUE(r.bSecure);
  r.SetBody(L"");
  EXPECT_TRUE(r.strBody.empty());
  r.SetBody(L"\U0001F600");
  EXPECT_EQ(r.strBody, "\xF0\x9F\x98\x80");
}

// The asynchronous record carries its three pointers, and a copy carries every field.
TEST(RequestRecord, AsyncRecordAndCopies) {
  int callback = 0, user = 0;
  tagAsyncClientHTTPServerParam r(L"u", L"h", L"b", L"POST", &Complete, &callback, &user, L"aux");
  r.strExtra = L"extra";
  r.bSecure = false;
  tagAsyncClientHTTPServerParam copy = r;
  EXPECT_EQ(copy.strUrl, L"u");
  EXPECT_EQ(copy.strBody, "b");
  EXPECT_EQ(copy.strAux, L"aux");
  EXPECT_EQ(copy.strExtra, L"extra");
  EXPECT_FALSE(copy.bSecure);
  EXPECT_EQ(copy.pfnComplete, &Complete);
  EXPECT_EQ(copy.pCallback, &callback);
  EXPECT_EQ(copy.pUserData, &user);
}

using CallGuard = LogTest;

// A guarded body's result comes back; an exception becomes the failure code and a log
// record, and never leaves the guard.
TEST_F(CallGuard, ExceptionsBecomeFailureCodes) {
  CLog::Instance(plat::FromUtf8(LogPath()).c_str())->SetLevel(0);
  static_assert(noexcept(GuardedCall("X::Y", -1, [] { return 0; })));
  EXPECT_EQ(GuardedCall("X::Ok", -1, [] { return 7; }), 7);
  EXPECT_EQ(GuardedCall("X::Throws", -1, []() -> int { throw std::runtime_error("boom"); }), -1);
  bool ran = false;
  GuardedCall("X::Void", [&] { ran = true; throw 5; });
  EXPECT_TRUE(ran);
  CLog::StopLogInstance(nullptr);
  std::string text = WaitForFileText(LogPath(), "X::Void]");
  EXPECT_THAT(text, ::testing::HasSubstr("Execption Error [X::Throws]"));
  EXPECT_THAT(text, ::testing::HasSubstr("Execption Error [X::Void]"));
  EXPECT_THAT(text, ::testing::HasSubstr("RequestTest.cpp"));
  EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("X::Ok")));
}

}  // namespace
