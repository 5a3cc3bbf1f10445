#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <variant>
#include <vector>

#include "ConfigFixture.h"
#include "server/src/config/ConfigKeys.h"

namespace {

using P = tagConfigParam;
using Member = std::variant<ConfigTextMember, ConfigIntMember>;

// The record's members in their fixed order.
const std::vector<Member>& RecordOrder() {
  static const std::vector<Member> order = {
      &P::N5ByPassChatra, &P::Version, &P::ChatraServerDomain, &P::ChatraServerIp,
      &P::ChatraServerPort, &P::CHATRA_HTTP, &P::AppDomains, &P::ThirdLoginHttp,
      &P::ThirdLoginHttps, &P::CAFile, &P::OSE_HTTP, &P::OSE_HTTPS, &P::Cpid, &P::AppointCode,
      &P::ClientType, &P::AasVerifyDomain, &P::IsNeedLogOutputToConsole,
      &P::IsNeedLogOutputToFile, &P::IsLoginChatraMode, &P::LogLevel, &P::IsCompressHttp,
      &P::AgoraLoginUrl, &P::AgoraVerifyUrl, &P::IAgoraDomains, &P::IAgoraUrl, &P::BlackListUrl,
      &P::PCRegisterUrl, &P::MobileCreateUrl, &P::MoblieCreateApp_key, &P::Channel,
      &P::VDShellExChannel, &P::ChannelSafeBox, &P::PerWriteFileBuff,
      &P::PerInternetReadFileBuff, &P::OrvaneLoginUrl, &P::ORVANE_HTTP, &P::OrvaneLoginAppid,
      &P::WeiboOPAPIUrl, &P::NetTrackUrl, &P::NetTrackTimer, &P::NetTrackReturn,
      &P::MARKET_HTTP, &P::CAL_HTTP, &P::SrvInfoVer, &P::BASE64Token, &P::IsLogEncode,
      &P::REPORT_HTTP};
  return order;
}

std::ptrdiff_t OffsetOf(const Member& member) {
  static P record;
  const char* base = reinterpret_cast<const char*>(&record);
  return std::visit([&](auto m) { return reinterpret_cast<const char*>(&(record.*m)) - base; }, member);
}

// The 47 members lie in their fixed order, and the reader knows every one of them (a member
// it missed would be neither read nor updated in place).
TEST_F(ConfigTest, RecordHas47MembersInOrderAllKnownToTheReader) {
  const std::vector<Member>& order = RecordOrder();
  ASSERT_EQ(order.size(), 47u);
  for (std::size_t i = 1; i < order.size(); ++i) EXPECT_LT(OffsetOf(order[i - 1]), OffsetOf(order[i])) << i;
  EXPECT_EQ(static_cast<std::size_t>(OffsetOf(order.back())) + sizeof(std::wstring), sizeof(P));

  std::set<std::ptrdiff_t> known;
  for (ConfigTextMember m : ConfigTextMembers()) known.insert(OffsetOf(m));
  for (ConfigIntMember m : ConfigIntMembers()) known.insert(OffsetOf(m));
  std::set<std::ptrdiff_t> all;
  for (const Member& m : order) all.insert(OffsetOf(m));
  EXPECT_EQ(known, all);
}

// Without a file every member holds its default; the integers read 0, 1, 1, 1, 0, 1, 64, 64, 1
// in record order, and the client-type group stays empty while the user type is unset.
TEST_F(ConfigTest, DefaultsWithoutFile) {
  // The record and the user type as a fresh process has them.
  const tagConfigParam fresh;
  CIConfig::InitConfigParam(&fresh);
  CIConfig::SetUserType(-1);
  CIConfig::SetConfigDir(plat::FromUtf8(dir_.Path()) + L"/");
  CIConfig::InitConfigParam(nullptr);
  const P& c = *CIConfig::GetConfigParam();
  std::vector<int> ints;
  for (const Member& m : RecordOrder()) {
    if (auto* i = std::get_if<ConfigIntMember>(&m)) ints.push_back(c.**i);
  }
  EXPECT_EQ(ints, (std::vector<int>{0, 1, 1, 1, 0, 1, 64, 64, 1}));
  const std::pair<ConfigTextMember, const wchar_t*> texts[] = {
      {&P::Version, L"1.0"},        {&P::ChatraServerPort, L"443"}, {&P::Cpid, L"19"},
      {&P::AppointCode, L"Gk7w&tbH!p"}, {&P::ChannelSafeBox, L"0"}, {&P::AppDomains, L""},
      {&P::CAFile, L""},             {&P::ClientType, L""},       {&P::Channel, L""},
      {&P::VDShellExChannel, L""},   {&P::BASE64Token, L""},      {&P::CAL_HTTP, c.OSE_HTTP.c_str()},
      {&P::AgoraVerifyUrl, c.AgoraLoginUrl.c_str()},
      {&P::MoblieCreateApp_key, L"2c6a9d0e4f13b78a5d20c9e6f41a7b3d"},
  };
  for (auto [member, value] : texts) EXPECT_EQ(c.*member, value);
  EXPECT_TRUE(c.OSE_HTTP.starts_with(L"http://") && c.OSE_HTTP.ends_with(L"/lumoraApp")) << c.OSE_HTTP;
  EXPECT_TRUE(c.OSE_HTTPS.starts_with(L"https://") && c.OSE_HTTPS.ends_with(L"/lumoraApp"));
  EXPECT_TRUE(c.BlackListUrl.ends_with(L":8088/marketPlat2/brisaLogin.action"));
  EXPECT_TRUE(c.PCRegisterUrl.ends_with(L"/zireRevu/subsProxy"));
}

struct UserTypeCase {
  int userType;
  const char* file;
  const wchar_t* clientType;
  const wchar_t* channel;
  const wchar_t* shellChannel;
};

// The user type picks which keys fill the client type and both channels.
TEST_F(ConfigTest, UserTypeSelectsClientKeys) {
  const char* both =
      "[SDK]\nClientType=1\nChannel=2\nVDShellExChannel=3\n"
      "OrvanemgClientType=11\nOrvanemgChannel=12\nOrvanemgVDShellExChannel=13\n";
  const UserTypeCase cases[] = {
      {0, both, L"1", L"2", L"3"},       {1, both, L"11", L"12", L"13"},
      {-1, both, L"", L"", L""},         {2, both, L"", L"", L""},
      {0, "[SDK]\n", L"404", L"0", L"0"}, {1, "[SDK]\n", L"459", L"0", L"0"},
  };
  for (const UserTypeCase& c : cases) {
    CIConfig::InitConfigParam(nullptr);  // start each case from the record as it stands
    tagConfigParam empty;
    CIConfig::InitConfigParam(&empty);
    CIConfig::SetUserType(c.userType);
    UseOwnFile(c.file);
    const P& r = *CIConfig::GetConfigParam();
    EXPECT_EQ(r.ClientType, c.clientType) << c.userType;
    EXPECT_EQ(r.Channel, c.channel) << c.userType;
    EXPECT_EQ(r.VDShellExChannel, c.shellChannel) << c.userType;
  }
  EXPECT_EQ(CIConfig::GetUserType(), 1);
}

// Lower-case "%3b" in AppDomains reads as a comma; upper-case "%3B" stays.
TEST_F(ConfigTest, AppDomainsSeparators) {
  UseOwnFile("[SDK]\nAppDomains=a.example%3bb.example%3bc.example%3Bd\n");
  EXPECT_EQ(CIConfig::GetConfigParam()->AppDomains, L"a.example,b.example,c.example%3Bd");
}

// A text value is cut at 254 characters; single values read through GetConfigValue at 1,023.
TEST_F(ConfigTest, LongValuesAreCut) {
  UseOwnFile("[SDK]\nVersion=" + std::string(300, 'v') + "\nBig=" + std::string(2000, 'b') + "\n");
  EXPECT_EQ(CIConfig::GetConfigParam()->Version, std::wstring(254, L'v'));
  EXPECT_EQ(CIConfig::GetConfigValue(L"Big", L"SDK"), std::wstring(1023, L'b'));
  EXPECT_EQ(CIConfig::GetConfigValue(L"Missing", L"SDK"), L"");
}

// A directory without a trailing separator is joined as it is.
TEST_F(ConfigTest, ConfiguredDirectoryIsJoinedUnchanged) {
  support::WriteFile(dir_.File("cfgsdkconfig.ini"), "[SDK]\nCpid=77\n");
  CIConfig::SetConfigDir(plat::FromUtf8(dir_.File("cfg")));
  CIConfig::InitConfigParam(nullptr);
  EXPECT_EQ(CIConfig::GetConfigParam()->Cpid, L"77");
  EXPECT_EQ(CIConfig::GetConfigDir(), plat::FromUtf8(plat::ProgramDir()) + L"/");
}

// The shipped file in the program folder is read under the user's copy, key by key, and
// writes go to the user's copy only.
TEST_F(ConfigTest, ProgramFolderFileIsAPerUserOverlay) {
  const std::string shipped = plat::JoinPath(plat::ProgramDir(), "sdkconfig.ini");
  const std::string shippedBefore = support::ReadFile(shipped);
  ASSERT_FALSE(shippedBefore.empty());
  support::WriteFile(UserCopy(), "[SDK]\nOSE_HTTP=http://127.0.0.1:9/lumoraApp\nIsLogEncode=0\n");
  CIConfig::InitConfigParam(nullptr);
  const P& c = *CIConfig::GetConfigParam();
  EXPECT_EQ(c.OSE_HTTP, L"http://127.0.0.1:9/lumoraApp");
  EXPECT_EQ(c.IsLogEncode, 0);
  EXPECT_EQ(c.Cpid, L"19");
  EXPECT_EQ(CIConfig::GetConfigValue(L"DownLoadCode", L"SDK"), L"200,206");
  EXPECT_EQ(CIConfig::GetConfigValue(L"UploadCode", L"SDK"), L"200");

  CIConfig::SetConfigValue(L"42", L"Cpid", L"SDK");
  EXPECT_EQ(CIConfig::GetConfigValue(L"Cpid", L"SDK"), L"42");
  EXPECT_NE(support::ReadFile(UserCopy()).find("Cpid=42"), std::string::npos);
  EXPECT_EQ(support::ReadFile(shipped), shippedBefore);
}

// The record is updated in place: the pointer stays, a changed text keeps its storage (no
// reader is left holding freed memory), and a copied-in record is cut like a read one.
TEST_F(ConfigTest, RereadUpdatesInPlace) {
  UseOwnFile("[SDK]\nOSE_HTTP=http://a\n");
  tagConfigParam* kept = CIConfig::GetConfigParam();
  const wchar_t* storage = kept->OSE_HTTP.data();
  UseOwnFile("[SDK]\nOSE_HTTP=http://" + std::string(250, 'b') + "\n");
  EXPECT_EQ(CIConfig::GetConfigParam(), kept);
  EXPECT_EQ(kept->OSE_HTTP.size(), 254u);
  EXPECT_EQ(kept->OSE_HTTP.data(), storage);

  tagConfigParam given = *kept;
  given.OSE_HTTP = std::wstring(400, L'x');
  given.LogLevel = 5;
  CIConfig::InitConfigParam(&given);
  EXPECT_EQ(kept->OSE_HTTP, std::wstring(254, L'x'));
  EXPECT_EQ(kept->OSE_HTTP.data(), storage);
  EXPECT_EQ(kept->LogLevel, 5);
}

// Readers copying texts without the lock while the record is re-read again and again (the
// sanitizer build turns a freed or torn buffer into a failure).
TEST_F(ConfigTest, ReadersDuringRereads) {
  const std::string a = "[SDK]\nOSE_HTTP=http://short\n";
  const std::string b = "[SDK]\nOSE_HTTP=http://" + std::string(200, 'l') + "\n";
  UseOwnFile(a);
  const P* record = CIConfig::GetConfigParam();
  std::atomic<bool> done{false};
  std::vector<std::thread> readers;
  for (int i = 0; i < 2; ++i) {
    readers.emplace_back([&] {
      while (!done) {
        std::wstring copy = record->OSE_HTTP;
        EXPECT_LE(copy.size(), 254u);
      }
    });
  }
  for (int i = 0; i < 100; ++i) UseOwnFile(i % 2 ? a : b);
  done = true;
  for (std::thread& t : readers) t.join();
}

}  // namespace
