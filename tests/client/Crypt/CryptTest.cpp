#include <gtest/gtest.h>

#include <string>

#include "Crypt/Crypt.h"
#include "Crypt/MachineId.h"
#include "Untils/Untils.h"
#include "plat/FileSystem.h"
#include "plat/Ini.h"
#include "support/TempHome.h"

namespace {

bool IsUpperHex(const std::string& text) {
  return text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

std::wstring ProgramFile(const wchar_t* name) {
  std::wstring dir;
  EXPECT_TRUE(Untils::GetModuleDir(dir));
  return dir + L"/" + name;
}

struct Md5Case {
  std::string data;
  const char* hex;
};

// The test suite of RFC 1321, in upper case; empty input is valid.
TEST(CryptMd5, ReproducesTheRfcSuite) {
  const Md5Case cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.data), c.hex) << c.data;
}

struct AesCase {
  const char* name;
  std::string plain;
  std::string key;
  const char* hex;
};

const std::string kFipsKey("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16);
const std::string kFipsPlain("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16);

// Known answers (FIPS-197 C.1 and the OpenSSL command line): a full block of padding after
// 16 bytes and for empty input; the key cut to or zero-filled up to 16 bytes.
TEST(CryptAes, EncryptsAgainstKnownVectors) {
  const AesCase cases[] = {
      {"FIPS block plus a padding block", kFipsPlain, kFipsKey,
       "69C4E0D86A7B0430D8CDB78070B4C55A954F64F2E4E86E9EEE82D20216684899"},
      {"empty plain is one padding block", "", kFipsKey, "954F64F2E4E86E9EEE82D20216684899"},
      {"16-byte key", "Passw0rd!", "0123456789ABCDEF", "A874119FDC386FF86A13BCCF710D4415"},
      {"longer key uses its first 16 bytes", "Passw0rd!", "0123456789ABCDEFGHIJ", "A874119FDC386FF86A13BCCF710D4415"},
      {"short key is zero-filled", "Passw0rd!", "abc", "D64A1DB0C4A7985EAE88023823586C54"},
  };
  for (const auto& c : cases) EXPECT_EQ(AesEcbEncryptHex(c.plain, c.key), c.hex) << c.name;
  EXPECT_EQ(AesEcbEncryptHex(std::string(17, 'x'), "k").size(), 64u);
}

class CryptSettingsTest : public ::testing::Test {
 protected:
  support::TempHome home;
};

// Without GateIDKey the digest is MD5 of the lower-case MD5; with it the key follows the
// inner digest as UTF-8.
TEST_F(CryptSettingsTest, GateIdDigest) {
  EXPECT_EQ(GateIdDigest("13800138000"), "cd6894ee4ed78059a7a1aa31a2b53b6f");
  EXPECT_EQ(GateIdDigest(""), "74be16979710d4c4e7c6647856088456");
  ASSERT_TRUE(plat::IniSetString(ProgramFile(L"config.ini"), L"ORVANEMGR", L"GateIDKey", L"s3cr\u00e9t"));
  EXPECT_EQ(GateIdDigest("13800138000"), "4c66ea22813934dde28d79ba8818ca1f");
}

// The key text is Md5Hex of the machine id and the configured pass phrase; without a pass
// phrase there is no key.
TEST_F(CryptSettingsTest, PasswordKeyTextComesFromThePassPhraseSetting) {
  const std::wstring sdkconfig = ProgramFile(L"sdkconfig.ini");
  ASSERT_TRUE(plat::IniSetString(sdkconfig, L"SDK", L"PwdKeyPhrase", L"Ab3$efGh9!kL"));
  std::string machine;
  GetMachineId(machine);
  std::string key;
  ASSERT_EQ(GetPasswordKeyText(key), 0);
  EXPECT_EQ(key, Md5Hex(machine + "Ab3$efGh9!kL"));

  ASSERT_TRUE(plat::IniSetString(sdkconfig, L"SDK", L"PwdKeyPhrase", L""));
  key = "untouched";
  EXPECT_EQ(GetPasswordKeyText(key), -1);
  EXPECT_EQ(key, "untouched");
}

struct IdCase {
  const char* name;
  std::string content;
  bool ok;
};

// An id file gives six upper-case hex characters, the same for the same id and different
// for another; anything but 32 hex digits is refused with the output untouched.
TEST(CryptMachineId, DerivedFromTheIdFile) {
  support::TempDir dir;
  const IdCase cases[] = {
      {"systemd form", "0123456789abcdef0123456789abcdef\n", true},
      {"no line end", "0123456789abcdef0123456789abcdef", true},
      {"other id", "fedcba9876543210fedcba9876543210\n", true},
      {"too short", "0123456789abcdef0123456789abcde\n", false},
      {"not hex", "0123456789abcdef0123456789abcdeg\n", false},
      {"empty", "", false},
  };
  std::string first;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::WriteFile(dir.File("machine-id"), c.content);
    std::string out = "untouched";
    EXPECT_EQ(MachineIdFromFile(dir.File("machine-id"), out), c.ok ? 0 : -1);
    if (!c.ok) {
      EXPECT_EQ(out, "untouched");
      continue;
    }
    EXPECT_EQ(out.size(), 6u);
    EXPECT_TRUE(IsUpperHex(out));
    EXPECT_EQ(out.find("012345"), std::string::npos);  // not the id itself
    if (first.empty()) first = out;
  }
  std::string again;
  support::WriteFile(dir.File("machine-id"), "0123456789ABCDEF0123456789ABCDEF");
  ASSERT_EQ(MachineIdFromFile(dir.File("machine-id"), again), 0);
  EXPECT_NE(again, first);  // the id's text as written, not its value
  std::string missing = "untouched";
  EXPECT_EQ(MachineIdFromFile(dir.File("absent"), missing), -1);
  EXPECT_EQ(missing, "untouched");
}

// On this machine the id is six upper-case hex characters and stays the same.
TEST(CryptMachineId, StableOnThisMachine) {
  if (!plat::FileExists("/etc/machine-id") && !plat::FileExists("/var/lib/dbus/machine-id")) {
    GTEST_SKIP() << "no machine id on this system";
  }
  std::string a;
  std::string b;
  ASSERT_EQ(GetMachineId(a), 0);
  ASSERT_EQ(GetMachineId(b), 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.size(), 6u);
  EXPECT_TRUE(IsUpperHex(a));
}

}  // namespace
