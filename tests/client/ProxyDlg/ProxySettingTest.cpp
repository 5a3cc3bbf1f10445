#include <gtest/gtest.h>

#include "ProxyDlg/ProxySetting.h"

namespace {

tagProxyRecord Stored() {
  tagProxyRecord record;
  record.nType = kProxySocks;
  record.proxies[kProxyHttp] = ProxyInfo{L"old.example", L"8080", L"huser", L"hpass", kProxyHttp};
  record.proxies[kProxySocks] = ProxyInfo{L"socks.example", L"1080", L"suser", L"spass", kProxySocks};
  return record;
}

// What a save makes of the type and the edits.
TEST(ProxySetting, CommitRules) {
  struct Case {
    int type;
    const wchar_t* address;
    const wchar_t* port;
    int savedType;
  } const cases[] = {
      {kProxyHttp, L"10.0.0.1", L"", kProxyNone},   // HTTP without a port: no proxy
      {kProxySocks, L"", L"1080", kProxyNone},      // SOCKS without an address
      {kProxyHttp, L"10.0.0.1", L"3128", kProxyHttp},
      {kProxyDesktop, L"", L"", kProxyDesktop},     // the desktop's proxy needs no edits
      {kProxyNone, L"10.0.0.1", L"3128", kProxyNone},
  };
  for (const Case& c : cases) {
    ProxySetting setting(Stored());
    setting.SetType(c.type);
    setting.Commit(c.address, c.port);
    EXPECT_EQ(c.savedType, setting.Type()) << c.type << " " << c.address << ":" << c.port;
  }
}

// Saving an HTTP proxy replaces its entry without user and password; SOCKS stays.
TEST(ProxySetting, SavingHttpKeepsSocksAndClearsCredentials) {
  ProxySetting setting(Stored());
  setting.SetType(kProxyHttp);
  setting.Commit(L"10.0.0.1", L"3128");
  const ProxyInfo http = setting.Entry(kProxyHttp);
  EXPECT_EQ(L"10.0.0.1", http.strProxy);
  EXPECT_EQ(L"3128", http.strPort);
  EXPECT_EQ(L"", http.strUser);
  EXPECT_EQ(L"", http.strPassword);
  EXPECT_EQ(kProxyHttp, http.nType);
  const ProxyInfo socks = setting.Entry(kProxySocks);
  EXPECT_EQ(L"socks.example", socks.strProxy);
  EXPECT_EQ(L"spass", socks.strPassword);
}

// A save that falls back to no proxy leaves every entry as it was.
TEST(ProxySetting, FallbackKeepsEntries) {
  ProxySetting setting(Stored());
  setting.SetType(kProxyHttp);
  setting.Commit(L"10.0.0.1", L"");
  EXPECT_EQ(L"old.example", setting.Entry(kProxyHttp).strProxy);
  EXPECT_EQ(L"hpass", setting.Entry(kProxyHttp).strPassword);
}

TEST(ProxySetting, UnknownTypesReadAsNone) {
  tagProxyRecord record;
  record.nType = 7;
  EXPECT_EQ(kProxyNone, ProxySetting(record).Type());
  ProxySetting setting;
  setting.SetType(-1);
  EXPECT_EQ(kProxyNone, setting.Type());
  EXPECT_EQ(L"", setting.Entry(kProxyHttp).strProxy);
}

}  // namespace
