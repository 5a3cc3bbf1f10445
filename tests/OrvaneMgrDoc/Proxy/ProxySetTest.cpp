#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Proxy/CProxySet.h"
#include "plat/DataProtection.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

class RecordingApplier : public IProxyApplier {
 public:
  void SetProxy(const ProxyInfo& info) override { applied.push_back(info); }
  std::vector<ProxyInfo> applied;
};

ProxyInfo Proxy(const wchar_t* address, const wchar_t* port, const wchar_t* user, const wchar_t* password, int type) {
  return ProxyInfo{address, port, user, password, type};
}

void ExpectSame(const ProxyInfo& actual, const ProxyInfo& expected) {
  EXPECT_EQ(actual.strProxy, expected.strProxy);
  EXPECT_EQ(actual.strPort, expected.strPort);
  EXPECT_EQ(actual.strUser, expected.strUser);
  EXPECT_EQ(actual.strPassword, expected.strPassword);
  EXPECT_EQ(actual.nType, expected.nType);
}

class ProxySetTest : public ::testing::Test {
 protected:
  std::wstring Read(const wchar_t* key) { return plat::IniGetString(file_, L"PROXY_CONFIG", key); }
  void Write(const wchar_t* key, const wchar_t* value) {
    ASSERT_TRUE(plat::IniSetString(file_, L"PROXY_CONFIG", key, value));
  }
  std::wstring Opened(const wchar_t* key) {
    std::string plain;
    EXPECT_EQ(plat::UnprotectText(plat::ToUtf8(Read(key)), &plain), plat::ERROR_SUCCESS);
    return plat::FromUtf8(plain);
  }

  support::TempHome home_;
  std::wstring file_ = plat::FromUtf8(home_.File("ProxyConfig.ini"));
  RecordingApplier applier_;
};

// A missing file loads as no proxy: type 0 applied with an empty description, and the
// three fixed types present with their own type numbers.
TEST_F(ProxySetTest, MissingFileIsNoProxy) {
  CProxySet set(file_, &applier_);
  set.LoadConfig();
  ASSERT_EQ(applier_.applied.size(), 1u);
  ExpectSame(applier_.applied[0], ProxyInfo{});
  tagProxyRecord record;
  set.FillRecord(record);
  EXPECT_EQ(record.nType, 0);
  for (const int type : {1, 2, 3}) {
    ASSERT_EQ(record.proxies.count(type), 1u) << type;
    ExpectSame(record.proxies[type], Proxy(L"", L"", L"", L"", type));
  }
}

// The stored type is read as a leading decimal number; anything else is no proxy.
TEST_F(ProxySetTest, StoredTypeText) {
  const std::vector<std::pair<const wchar_t*, int>> cases = {
      {L"2", 2}, {L"abc", 0}, {L"", 0}, {L" 1x", 1}, {L"99999999999", 0}, {L"-1", -1}};
  for (const auto& [text, type] : cases) {
    Write(L"type", text);
    CProxySet set(file_, nullptr);
    set.LoadConfig();
    tagProxyRecord record;
    set.FillRecord(record);
    EXPECT_EQ(record.nType, type) << plat::ToUtf8(text);
  }
}

// Applying settings applies the current type's description and saves both kinds, with the
// passwords protected; a new object over the file loads and applies the same.
TEST_F(ProxySetTest, ApplyAndPersistRoundTrip) {
  tagProxyRecord chosen;
  chosen.nType = 2;
  chosen.proxies[1] = Proxy(L"10.0.0.1", L"8080", L"web", L"http-secret", 1);
  chosen.proxies[2] = Proxy(L"socks.example", L"1080", L"sam", L"sock-secret", 2);
  chosen.proxies[3] = Proxy(L"", L"", L"", L"", 3);
  CProxySet set(file_, &applier_);
  set.SetProxyInfo(chosen);
  ASSERT_EQ(applier_.applied.size(), 1u);
  ExpectSame(applier_.applied[0], chosen.proxies[2]);

  EXPECT_EQ(Read(L"type"), L"2");
  EXPECT_EQ(Read(L"proxy-http"), L"10.0.0.1");
  EXPECT_EQ(Read(L"port-sock"), L"1080");
  EXPECT_EQ(Read(L"user-sock"), L"sam");
  EXPECT_NE(Read(L"password-http"), L"http-secret");
  EXPECT_EQ(Opened(L"password-http"), L"http-secret");
  EXPECT_EQ(Opened(L"password-sock"), L"sock-secret");

  RecordingApplier again;
  CProxySet loaded(file_, &again);
  loaded.LoadConfig();
  ASSERT_EQ(again.applied.size(), 1u);
  ExpectSame(again.applied[0], chosen.proxies[2]);
  tagProxyRecord record;
  loaded.FillRecord(record);
  EXPECT_EQ(record.nType, 2);
  ExpectSame(record.proxies[1], chosen.proxies[1]);
}

// Switching to SOCKS and saving leaves the HTTP keys as they were (password still opens).
TEST_F(ProxySetTest, SwitchingTypeKeepsOtherKind) {
  tagProxyRecord first;
  first.nType = 1;
  first.proxies[1] = Proxy(L"h.example", L"3128", L"u", L"p1", 1);
  CProxySet set(file_, &applier_);
  set.SetProxyInfo(first);

  tagProxyRecord shown;
  set.FillRecord(shown);
  shown.nType = 2;
  shown.proxies[2] = Proxy(L"s.example", L"1080", L"", L"", 2);
  set.SetProxyInfo(shown);
  EXPECT_EQ(Read(L"proxy-http"), L"h.example");
  EXPECT_EQ(Read(L"port-http"), L"3128");
  EXPECT_EQ(Opened(L"password-http"), L"p1");
  EXPECT_EQ(Read(L"password-sock"), L"");
}

// A password an older version wrote in the clear reads as the password and is written
// protected at the next save.
TEST_F(ProxySetTest, ClearPasswordRewrittenProtected) {
  Write(L"type", L"1");
  Write(L"proxy-http", L"h.example");
  Write(L"password-http", L"plain-old");
  CProxySet set(file_, &applier_);
  set.LoadConfig();
  ASSERT_EQ(applier_.applied.size(), 1u);
  EXPECT_EQ(applier_.applied[0].strPassword, L"plain-old");
  set.SaveCurSet();
  EXPECT_NE(Read(L"password-http"), L"plain-old");
  EXPECT_EQ(Opened(L"password-http"), L"plain-old");
}

// A current type without a description applies an empty one of that type, which the map
// then holds; type 1 with an empty address applies the empty strings as they are.
TEST_F(ProxySetTest, TypeWithoutDescription) {
  tagProxyRecord chosen;
  chosen.nType = 7;
  CProxySet set(file_, &applier_);
  set.SetProxyInfo(chosen);
  ASSERT_EQ(applier_.applied.size(), 1u);
  ExpectSame(applier_.applied[0], Proxy(L"", L"", L"", L"", 7));
  ProxyInfo current;
  set.GetCurProxy(current);
  EXPECT_EQ(current.nType, 7);

  chosen.nType = 1;
  chosen.proxies[1] = Proxy(L"", L"", L"", L"", 1);
  set.SetProxyInfo(chosen);
  ExpectSame(applier_.applied.back(), Proxy(L"", L"", L"", L"", 1));
  EXPECT_EQ(Read(L"type"), L"1");
}

// A sign-in reads the current description on a service thread while the settings change:
// every read sees one whole description, never a mix of two.
TEST_F(ProxySetTest, ReadsDuringChangesSeeWholeDescriptions) {
  CProxySet set(file_, nullptr);
  tagProxyRecord http;
  http.nType = 1;
  http.proxies[1] = Proxy(L"http.example.with.a.long.name", L"3128", L"web-user", L"", 1);
  tagProxyRecord socks;
  socks.nType = 2;
  socks.proxies[2] = Proxy(L"s", L"1080", L"sock-user", L"", 2);
  set.SetProxyInfo(http);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done.load()) {
      ProxyInfo current;
      set.GetCurProxy(current);
      const bool whole = (current.nType == 1 && current.strProxy == http.proxies[1].strProxy) ||
                         (current.nType == 2 && current.strProxy == L"s");
      if (!whole) ++torn;
    }
  });
  for (int i = 0; i < 100; ++i) set.SetProxyInfo(i % 2 == 0 ? socks : http);
  done.store(true);
  reader.join();
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
