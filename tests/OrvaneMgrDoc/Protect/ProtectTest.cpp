#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <string>

#include "Crypt/Crypt.h"
#include "Database/CIniDB.h"
#include "Protect/Base64.h"
#include "Protect/GateCheck.h"
#include "Protect/ProtectKey.h"
#include "Protect/ProtectPassword.h"
#include "Untils/Untils.h"
#include "plat/Folders.h"
#include "plat/Format.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

constexpr const wchar_t* kPhrase = L"Ab3$efGh9!kL";

std::wstring ProgramFile(const wchar_t* name) {
  std::wstring dir;
  EXPECT_TRUE(Untils::GetModuleDir(dir));
  return dir + L"/" + name;
}

std::wstring Opened(std::wstring text) {
  ProtectPassword(text, 0);
  return text;
}

std::wstring Protected(std::wstring text) {
  ProtectPassword(text, 1);
  return text;
}

// Whole blocks encrypted as they are (no padding added) under the older form's key, in
// upper-case hexadecimal: lets a test choose the padding bytes.
std::wstring OlderFormOfBlocks(const std::string& blocks) {
  ProtectKey key;
  EXPECT_TRUE(BuildProtectKey(key));
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr);
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  std::string cipher(blocks.size(), '\0');
  int written = 0;
  EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cipher.data()), &written,
                    reinterpret_cast<const unsigned char*>(blocks.data()), static_cast<int>(blocks.size()));
  EXPECT_EQ(static_cast<std::size_t>(written), blocks.size());
  std::wstring hex;
  for (const unsigned char byte : cipher) hex += plat::FromUtf8(plat::Format("%02X", byte));
  return hex;
}

class ProtectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plat::IniSetString(ProgramFile(L"sdkconfig.ini"), L"SDK", L"PwdKeyPhrase", kPhrase));
  }
  support::TempHome home;
};

// The protected form is the platform's (Base64 with its marker, no trace of a password)
// and opens to the password again; an empty text stays empty both ways.
TEST_F(ProtectTest, RoundTripThroughThePlatformProtection) {
  for (const std::wstring password : {L"s", L"secret", L"0123456789abcdef", L"密码 with spaces"}) {
    const std::wstring stored = Protected(password);
    EXPECT_EQ(stored.rfind(L"AFBEA", 0), 0u) << plat::ToUtf8(stored);
    EXPECT_TRUE(password.size() < 4 || stored.find(password) == std::wstring::npos);
    EXPECT_FALSE(IsOlderProtectedPassword(stored));
    EXPECT_EQ(Opened(stored), password);
  }
  EXPECT_EQ(Protected(L""), L"");
  EXPECT_EQ(Opened(L""), L"");
}

// A protected value that was altered opens to nothing; a value in neither form is a value
// stored in the clear and stays as it is.
TEST_F(ProtectTest, AlteredAndClearValues) {
  std::wstring stored = Protected(L"secret");
  stored[stored.size() / 2] = stored[stored.size() / 2] == L'A' ? L'B' : L'A';
  EXPECT_EQ(Opened(stored), L"");
  EXPECT_EQ(Opened(L"clear text"), L"clear text");
}

// What the host's cipher hands over opens here: a 16-character password is two blocks (the
// second all padding); the same text in lower case does not give the password back.
TEST_F(ProtectTest, HostHandOverOpens) {
  std::string keyText;
  ASSERT_EQ(GetPasswordKeyText(keyText), 0);
  for (const std::string password : {"a", "secret", "0123456789abcdef", "密码"}) {
    const std::wstring handed = plat::FromUtf8(AesEcbEncryptHex(password, keyText));
    EXPECT_TRUE(IsOlderProtectedPassword(handed));
    EXPECT_EQ(Opened(handed), plat::FromUtf8(password));
    EXPECT_NE(Opened(plat::ToLower(handed)), plat::FromUtf8(password));
  }
  EXPECT_EQ(plat::FromUtf8(AesEcbEncryptHex("0123456789abcdef", keyText)).size(), 64u);
}

struct PaddingCase {
  const char* name;
  std::string blocks;
  const wchar_t* opened;
};

// PKCS#7 is checked: 1 to 16 bytes, each holding the count, or the value opens to nothing
// (a count above the text's length used to run before its start).
TEST_F(ProtectTest, OlderFormPaddingIsValidated) {
  const std::string full = "0123456789abcdef";
  const PaddingCase cases[] = {
      {"ten bytes of ten", "secret" + std::string(10, '\x0a'), L"secret"},
      {"one byte of one", "fifteen chars!!" + std::string(1, '\x01'), L"fifteen chars!!"},
      {"a whole padding block", full + std::string(16, '\x10'), L"0123456789abcdef"},
      {"count zero", "secret" + std::string(9, '\x0a') + std::string(1, '\x00'), L""},
      {"count seventeen", full + std::string(16, '\x11'), L""},
      {"count 255", "secret" + std::string(9, '\x0a') + "\xff", L""},
      {"uneven bytes", "secret" + std::string(9, '\x0a') + "\x09", L""},
      {"uneven inside", "secret" + std::string(4, '\x0a') + "\x01" + std::string(5, '\x0a'), L""},
  };
  for (const auto& c : cases) EXPECT_EQ(Opened(OlderFormOfBlocks(c.blocks)), c.opened) << c.name;
}

// Older-form texts that cannot open: not whole blocks, or no pass phrase configured.
TEST_F(ProtectTest, OlderFormRefusals) {
  const std::wstring good = OlderFormOfBlocks("secret" + std::string(10, '\x0a'));
  EXPECT_EQ(Opened(good + L"0123456789ABCDEF"), L"");
  EXPECT_EQ(Opened(L"ABC"), L"");
  ASSERT_TRUE(plat::IniSetString(ProgramFile(L"sdkconfig.ini"), L"SDK", L"PwdKeyPhrase", L""));
  EXPECT_EQ(Opened(good), L"");
}

// An account.db of an older version whose remembered passwords are in the older form (as
// the host's cipher writes it): after the upgrade the store holds them protected and reads
// back the passwords themselves, never their hexadecimal text; a value in the clear stays
// the password it is.
TEST_F(ProtectTest, OlderStoredPasswordsSurviveTheUpgrade) {
  std::string keyText;
  ASSERT_EQ(GetPasswordKeyText(keyText), 0);
  const std::string older = AesEcbEncryptHex("密码 secret", keyText);
  const std::string data = home.File("data");
  ASSERT_EQ(plat::MakeDirs(data), 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data + "/account.db").c_str(), &db), SQLITE_OK);
  const std::string rows =
      "CREATE TABLE T_ACCOUNT( USERNAME TEXT PRIMARY KEY DEFAULT '',ACCOUNT TEXT DEFAULT '', PHONE_NO TEXT DEFAULT "
      "'',PASS_ID TEXT DEFAULT '',LOGIN_TIME DATETIME,SYNC_DIR TEXT DEFAULT '', REM_PSW INTEGER, PASSWORD TEXT "
      "DEFAULT '');"
      "INSERT INTO T_ACCOUNT VALUES('13800138000', '13800138000', '', 'p', '2024', '0', 1, '" + older + "');"
      "INSERT INTO T_ACCOUNT VALUES('13800138001', '13800138001', '', 'p', '2024', '0', 1, 'CAFE');";
  EXPECT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  CIniDB stores(data, &OpenOlderProtectedPassword);
  AccountRowMap read;
  ASSERT_TRUE(stores.LoginDB()->SelectAllByUser(read));
  EXPECT_EQ(read[L"13800138000"].PASSWORD, L"密码 secret");
  EXPECT_EQ(read[L"13800138001"].PASSWORD, L"CAFE");
  std::wstring password;
  EXPECT_FALSE(OpenOlderProtectedPassword(L"CAFE", password));
  EXPECT_FALSE(OpenOlderProtectedPassword(Protected(L"secret"), password));
}

// The machine tag: six upper-case hexadecimal characters, the same for the same id;
// anything but 32 hexadecimal digits gives none.
TEST(ProtectKeyTest, MachineTagFromFile) {
  support::TempDir dir;
  const std::string id = "0123456789abcdef0123456789abcdef";
  support::WriteFile(dir.File("id1"), id + "\n");
  support::WriteFile(dir.File("id2"), id);
  support::WriteFile(dir.File("short"), id.substr(1) + "\n");
  support::WriteFile(dir.File("nothex"), "0123456789abcdef0123456789abcdeg\n");
  const std::string tag = MachineTagFromFile(dir.File("id1"));
  EXPECT_EQ(tag.size(), 6u);
  EXPECT_EQ(tag.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  EXPECT_EQ(MachineTagFromFile(dir.File("id2")), tag);
  for (const char* name : {"short", "nothex", "missing"}) EXPECT_EQ(MachineTagFromFile(dir.File(name)), "") << name;
}

// The gate check: MD5 of the lower-case MD5 and the salt of config.ini, lower case.
TEST(GateCheckTest, SaltedDoubleMd5) {
  support::TempHome home;
  EXPECT_EQ(MakeGateCheck("13800138000"), "cd6894ee4ed78059a7a1aa31a2b53b6f");
  EXPECT_EQ(MakeGateCheck(""), "74be16979710d4c4e7c6647856088456");
  ASSERT_TRUE(plat::IniSetString(ProgramFile(L"config.ini"), L"ORVANEMGR", L"GateIDKey", L"s3cr\u00e9t"));
  EXPECT_EQ(MakeGateCheck("13800138000"), "4c66ea22813934dde28d79ba8818ca1f");
}

// Base64 with its padding; the buffer made for a text holds exactly its encoding; an
// empty text leaves the output untouched.
TEST(Base64Test, EncodesIntoItsBuffer) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}, {"hello world", "aGVsbG8gd29ybGQ="}};
  for (const auto& c : cases) {
    std::unique_ptr<char[]> out;
    ASSERT_TRUE(Base64AllocBuffer(c.text, out));
    Base64Encode(c.text, out.get());
    EXPECT_STREQ(out.get(), c.encoded);
  }
  char untouched[] = "keep";
  Base64Encode("", untouched);
  EXPECT_STREQ(untouched, "keep");
}

}  // namespace
