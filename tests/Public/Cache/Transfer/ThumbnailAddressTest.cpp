#include <gtest/gtest.h>

#include <string>

#include "Cache/Transfer/ServiceUrlGate.h"
#include "Cache/Transfer/ThumbnailNames.h"
#include "plat/Text.h"

namespace {

// Ids that may name a thumbnail file: 1 to 63 of [0-9A-Za-z_-]; nothing that could leave
// the folder or change the file's kind.
TEST(ThumbnailNamesTest, OnlySafeIdsNameFiles) {
  struct Case {
    std::wstring id;
    bool safe;
  };
  // clang-format off
  const Case cases[] = {
      {L"1811xj2ZJ0a_09-9", true}, {std::wstring(63, L'7'), true}, {std::wstring(64, L'7'), false},
      {L"", false},                {L"..", false},                 {L"a/b", false},
      {L"a\\b", false},            {L"a.jpg", false},              {L"a b", false},
      {L"图片", false},            {std::wstring(L"a\0b", 3), false},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeThumbnailId(c.id), c.safe) << c.id.size();
    EXPECT_EQ(ThumbnailPath(L"/t", c.id, L".jpg").empty(), !c.safe);
  }
  EXPECT_EQ(ThumbnailPath(L"/t", L"a1", L".jp"), L"/t/a1.jp");
  EXPECT_EQ(ThumbnailPath(L"/t/", L"a1", L".jpg"), L"/t/a1.jpg");
  EXPECT_EQ(ThumbnailPath(L"", L"a1", L".jpg"), L"");
}

// The access token goes only to HTTPS addresses of a configured host and port.
TEST(ServiceUrlGateTest, AllowsOnlyConfiguredHttpsOrigins) {
  const ServiceUrlGate gate({L"https://Cloud.Test:8443/lumoraApp", L"http://plain.test/app", L"https://std.test/x"});
  struct Case {
    const wchar_t* url;
    bool allowed;
  };
  const Case cases[] = {
      {L"https://cloud.test:8443/lumoraApp/thumbnail/1?size=s", true},
      {L"HTTPS://CLOUD.TEST:8443/other", true},
      {L"https://cloud.test:8443", true},
      {L"https://std.test/a", true},
      {L"https://std.test:443/a", true},
      {L"http://cloud.test:8443/lumoraApp/thumbnail/1", false},
      {L"https://cloud.test:8444/lumoraApp/thumbnail/1", false},
      {L"https://cloud.test/lumoraApp/thumbnail/1", false},
      {L"https://plain.test/app", false},
      {L"https://cloud.test:8443@evil.test/x", false},
      {L"https://user@cloud.test:8443/x", false},
      {L"https://evil.test/https://cloud.test:8443/", false},
      {L"https://cloud.test.evil.test:8443/x", false},
      {L"https://cloud.test:8443/x\r\nX-Injected: 1", false},
      {L"https://cloud.test:8443/x y", false},
      {L"https://cloud.test:/x", false},
      {L"ftp://cloud.test:8443/x", false},
      {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(gate.Allows(c.url), c.allowed) << plat::ToUtf8(c.url);
  EXPECT_FALSE(ServiceUrlGate({}).Allows(L"https://cloud.test:8443/x"));
}

}  // namespace
