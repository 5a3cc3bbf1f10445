#include <gtest/gtest.h>

#include "ConfigFixture.h"
#include "plat/FileSystem.h"
#include "plat/Ini.h"
#include "server/src/config/ServerConfigMap.h"

namespace {

struct PlaceCase {
  const wchar_t* mapping;
  bool valid;
  const wchar_t* file = L"";
  const wchar_t* section = L"";
  const wchar_t* key = L"";
};

// "[file] [section] key", blanks allowed around the parts; a missing bracket or an empty
// section or key is no place at all.
TEST(ServerConfigMap, ParseConfigPlace) {
  const PlaceCase cases[] = {
      {L"[] [SDK] OSE_HTTP", true, L"", L"SDK", L"OSE_HTTP"},
      {L"[Config.ini][VRX]PORTAL_HTTP", true, L"Config.ini", L"VRX", L"PORTAL_HTTP"},
      {L"  [a.ini]   [S]  k  ", true, L"a.ini", L"S", L"k"},
      {L"", false},
      {L"SDK OSE_HTTP", false},
      {L"[] SDK OSE_HTTP", false},
      {L"[a [b] c", false},
      {L"[a] [b]", false},
      {L"[a] [] k", false},
  };
  for (const PlaceCase& c : cases) {
    std::optional<ConfigPlace> place = ParseConfigPlace(c.mapping);
    ASSERT_EQ(place.has_value(), c.valid) << c.mapping;
    if (!place) continue;
    EXPECT_EQ(place->file, c.file);
    EXPECT_EQ(place->section, c.section);
    EXPECT_EQ(place->key, c.key);
  }
}

// Values are cut before the first separator, or kept whole without one.
TEST(ServerConfigMap, CutAtSeparator) {
  EXPECT_EQ(CutAtSeparator(L"a/b?x=1", L"?"), L"a/b");
  EXPECT_EQ(CutAtSeparator(L"a/b?x=1?y", L"?"), L"a/b");
  EXPECT_EQ(CutAtSeparator(L"a/b?x=1", L""), L"a/b?x=1");
  EXPECT_EQ(CutAtSeparator(L"a/b", L"?"), L"a/b");
}

struct SchemeCase {
  const wchar_t* address;
  const wchar_t* httpPorts;
  const wchar_t* httpsPorts;
  const wchar_t* scheme;
};

// The port lists are tested as plain substrings, so 80 is found inside 8080.
TEST(ServerConfigMap, SchemeFor) {
  const SchemeCase cases[] = {
      {L"host.example:8443", L"80", L"443,8443", L"https://"},
      {L"host.example:80", L"", L"8080", L"https://"},
      {L"host.example:80", L"80", L"8080", L"http://"},
      {L"host.example:9000", L"80", L"443", L"http://"},
      {L"host.example", L"", L"443", L"http://"},
      {L"  http://host.example:443", L"", L"443", L""},
      {L"https://host.example", L"", L"", L""},
      {L"HTTP://host.example", L"", L"", L"http://"},
  };
  for (const SchemeCase& c : cases) {
    EXPECT_EQ(SchemeFor(c.address, c.httpPorts, c.httpsPorts), c.scheme) << c.address;
  }
}

const char kMapping[] =
    "[SDK]\n"
    "[ServerConfigMatchConfig]\n"
    "ServerConfigVersion=3\n"
    "UsingHttpHeadPort=80\n"
    "UsingHttpsHeadPort=443,8443\n"
    "SplitString=?\n"
    "ose=[] [SDK] OSE_HTTP\n"
    "portal=[Config.ini] [VRX] PORTAL_HTTP\n"
    "escape=[../outside.ini] [VRX] X\n";

// Mapped items are written where the mapping says, cut at the separator; an unmapped item
// makes the result 0 without stopping the others.
TEST_F(ConfigTest, UpLoadConfigFromServer) {
  UseOwnFile(kMapping);
  EXPECT_EQ(CIConfig::UpLoadConfigFromServer(
                L"<root><serverinfo><ose>http://a.example/b?x=1</ose><unknown>v</unknown>"
                L"<portal>http://p.example</portal></serverinfo></root>"),
            0);
  EXPECT_EQ(CIConfig::GetConfigValue(L"OSE_HTTP", L"SDK"), L"http://a.example/b");
  const std::wstring config = CIConfig::GetConfigDir() + L"Config.ini";
  EXPECT_EQ(plat::IniGetString(config, L"VRX", L"PORTAL_HTTP"), L"http://p.example");
  EXPECT_TRUE(support::ReadFile(plat::JoinPath(plat::ConfigDir(), "Config.ini")).find("PORTAL_HTTP") !=
              std::string::npos);

  EXPECT_EQ(CIConfig::UpLoadConfigFromServer(L"<root><srvInfoVer>7</srvInfoVer></root>"), 1);
  EXPECT_EQ(CIConfig::GetConfigValue(L"srvInfoVer", L"ServerConfigVersion"), L"7");
  EXPECT_EQ(CIConfig::GetConfigOfServerVer(), L"3");
  EXPECT_EQ(CIConfig::UpLoadConfigFromServer(L"<root/>"), 1);
}

// Only a plain file name of the program folder is written, and a value cannot smuggle in
// lines of its own; a reply that is not XML writes nothing and reports failure.
TEST_F(ConfigTest, UnsafeWritesAreRefused) {
  UseOwnFile(kMapping);
  EXPECT_EQ(CIConfig::UpLoadConfig(L"VRX", L"X", L"1", L"../outside.ini"), 0);
  EXPECT_EQ(CIConfig::UpLoadConfig(L"VRX", L"X", L"1", L"sub/inner.ini"), 0);
  EXPECT_EQ(CIConfig::UpLoadConfig(L"VRX", L"X", L"1", L".."), 0);
  EXPECT_EQ(CIConfig::UpLoadConfigFromServer(L"<root><serverinfo><escape>1</escape></serverinfo></root>"), 0);
  EXPECT_FALSE(plat::FileExists(plat::JoinPath(plat::ConfigDir(), "../outside.ini")));
  EXPECT_FALSE(plat::FileExists(plat::JoinPath(plat::ProgramDir(), "../outside.ini")));

  EXPECT_EQ(CIConfig::UpLoadConfig(L"SDK", L"OSE_HTTP", L"http://x\r\nBASE64Token=stolen", L""), 0);
  EXPECT_EQ(CIConfig::GetConfigValue(L"BASE64Token", L"SDK"), L"");
  EXPECT_EQ(CIConfig::UpLoadConfigFromServer(L"<root><serverinfo>"), 0);
  EXPECT_EQ(CIConfig::UpLoadConfig(L"SDK", L"Cpid", L"5", L""), 1);
}

// The scheme rule reads its port lists from the mapping section.
TEST_F(ConfigTest, CheckHeadString) {
  UseOwnFile(kMapping);
  EXPECT_EQ(CIConfig::CheckHeadString(L"host.example:8443"), L"https://");
  EXPECT_EQ(CIConfig::CheckHeadString(L"host.example:80"), L"http://");
  EXPECT_EQ(CIConfig::CheckHeadString(L"https://host.example"), L"");
}

}  // namespace
