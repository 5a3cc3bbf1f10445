#include <gtest/gtest.h>

#include "RssView/LogoRequests.h"
#include "plat/Text.h"
#include "support/ManualClock.h"

namespace {

// A logo is asked for only from the service's HTTPS host and only under a catalogue id that
// is a safe file name; everything else is refused and counted.
TEST(LogoRequests, OnlyTheServiceHostAndSafeIds) {
  const struct {
    const wchar_t* id;
    const wchar_t* url;
    bool taken;
  } cases[] = {
      {L"00019700101000000101", L"https://cloud.example.test:8443/logo/1.png", true},
      {L"A-b_9", L"HTTPS://Cloud.Example.Test:8443/x?y=1", true},
      {L"00019700101000000102", L"http://cloud.example.test:8443/logo/1.png", false},
      {L"00019700101000000103", L"https://cloud.example.test/logo/1.png", false},  // port 443
      {L"00019700101000000104", L"https://evil.example.test:8443/logo/1.png", false},
      {L"00019700101000000105", L"https://cloud.example.test:8443@evil.test/1.png", false},
      {L"00019700101000000106", L"https://user@cloud.example.test:8443/1.png", false},
      {L"00019700101000000107", L"file:///etc/passwd", false},
      {L"00019700101000000108", L"ftp://cloud.example.test:8443/1.png", false},
      {L"00019700101000000109", L"", false},
      {L"../../evil", L"https://cloud.example.test:8443/logo/1.png", false},
      {L"a/b", L"https://cloud.example.test:8443/logo/1.png", false},
      {L"订阅号", L"https://cloud.example.test:8443/logo/1.png", false},
      {L"", L"https://cloud.example.test:8443/logo/1.png", false},
      {L"name with blank", L"https://cloud.example.test:8443/logo/1.png", false},
  };
  support::ManualClock clock;
  LogoRequests logos(ServiceUrlGate({L"https://cloud.example.test:8443/richlifeApp/devapp"}), clock);
  int refused = 0;
  std::vector<ThumbRequest> expected;
  for (const auto& c : cases) {
    EXPECT_EQ(logos.Add(c.id, c.url), c.taken) << plat::ToUtf8(c.id) << " " << plat::ToUtf8(c.url);
    if (c.taken) {
      expected.push_back({c.id, c.url});
    } else {
      ++refused;
    }
  }
  EXPECT_EQ(logos.Refused(), refused);
  const std::vector<ThumbRequest> taken = logos.Take();
  ASSERT_EQ(taken.size(), expected.size());
  for (std::size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(taken[i].itemId, expected[i].itemId);
    EXPECT_EQ(taken[i].thumbnailUrl, expected[i].thumbnailUrl);
  }
  EXPECT_TRUE(logos.Empty());
}

// An id waits once until handed over; asked for again only after a growing wait (5 s, then
// 10 s), at once after its logo arrived.
TEST(LogoRequests, AskedAgainOnlyAfterAWait) {
  support::ManualClock clock;
  LogoRequests logos(ServiceUrlGate({L"https://cloud.example.test/"}), clock);
  EXPECT_TRUE(logos.Add(L"A1", L"https://cloud.example.test/a.png"));
  EXPECT_FALSE(logos.Add(L"A1", L"https://cloud.example.test/b.png"));
  EXPECT_EQ(logos.Take().size(), 1u);
  EXPECT_FALSE(logos.Add(L"A1", L"https://cloud.example.test/a.png")) << "asked a moment ago";
  clock.Advance(5000);
  EXPECT_TRUE(logos.Add(L"A1", L"https://cloud.example.test/a.png"));
  logos.Take();
  clock.Advance(5000);
  EXPECT_FALSE(logos.Add(L"A1", L"https://cloud.example.test/a.png")) << "the wait doubled";
  clock.Advance(5000);
  EXPECT_TRUE(logos.Add(L"A1", L"https://cloud.example.test/a.png"));
  logos.Take();
  logos.Arrived(L"A1");
  EXPECT_TRUE(logos.Add(L"A1", L"https://cloud.example.test/a.png"));
  EXPECT_EQ(logos.Refused(), 0);
}

// Without a service address nothing is fetched.
TEST(LogoRequests, NoServiceNoLogos) {
  support::ManualClock clock;
  LogoRequests logos(ServiceUrlGate({L"http://cloud.example.test/"}), clock);
  EXPECT_FALSE(logos.Add(L"A1", L"https://cloud.example.test/a.png"));
  EXPECT_FALSE(logos.Add(L"A1", L"http://cloud.example.test/a.png"));
  EXPECT_TRUE(logos.Empty());
}

}  // namespace
