#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "plat/DataProtection.h"
#include "plat/Folders.h"
#include "support/TempHome.h"

using namespace plat;

namespace {

constexpr std::size_t kHeader = 4;
constexpr std::size_t kNonce = 12;
constexpr std::size_t kTag = 16;

class DataProtectionTest : public testing::Test {
 protected:
  std::string KeyPath() const { return JoinPath(ConfigDir(), "protect.key"); }

  static std::string Protect(const std::string& plain) {
    std::string sealed;
    EXPECT_EQ(ProtectData(plain, &sealed), ERROR_SUCCESS);
    return sealed;
  }

  support::TempHome home_;
};

TEST_F(DataProtectionTest, RoundTrip) {
  const std::string values[] = {"", "hunter2", std::string("a\0b\xff", 4), "密码 пароль", std::string(1 << 20, 'z')};
  for (const std::string& plain : values) {
    std::string sealed = Protect(plain);
    EXPECT_EQ(sealed.size(), kHeader + kNonce + plain.size() + kTag);
    EXPECT_EQ(sealed.substr(0, 4), std::string("\0PD\x01", 4));
    EXPECT_EQ(sealed.find(plain.empty() ? "\x01\x02\x03" : plain), std::string::npos) << "plain text must not show";
    std::string back;
    ASSERT_EQ(UnprotectData(sealed, &back), ERROR_SUCCESS);
    EXPECT_TRUE(back == plain);
  }
}

TEST_F(DataProtectionTest, EachProtectionUsesAFreshNonce) {
  EXPECT_NE(Protect("same"), Protect("same"));
}

// Values written in the clear by older versions come back as they are.
TEST_F(DataProtectionTest, ClearValuesPassThrough) {
  for (const std::string& clear : {std::string(""), std::string(" "), std::string("password"), std::string("PD\x01 looks close"),
                                  std::string("\x01PD")}) {
    std::string out = "untouched";
    ASSERT_EQ(UnprotectData(clear, &out), ERROR_SUCCESS);
    EXPECT_EQ(out, clear);
  }
  EXPECT_FALSE(std::filesystem::exists(KeyPath())) << "reading clear values makes no key";
}

// Any change to a protected value, anywhere in it, is detected; no plain text is guessed.
TEST_F(DataProtectionTest, AlteredValuesAreRejected) {
  const std::string sealed = Protect("secret value");
  const struct {
    const char* what;
    std::string value;
  } cases[] = {
      {"version byte", std::string(sealed).replace(3, 1, "\x02")},
      {"nonce", std::string(sealed).replace(kHeader, 1, 1, static_cast<char>(sealed[kHeader] ^ 1))},
      {"ciphertext", std::string(sealed).replace(kHeader + kNonce + 2, 1, 1, static_cast<char>(sealed[kHeader + kNonce + 2] ^ 0x80))},
      {"tag", std::string(sealed).replace(sealed.size() - 1, 1, 1, static_cast<char>(sealed.back() ^ 1))},
      {"one byte cut", sealed.substr(0, sealed.size() - 1)},
      {"byte added", sealed + "x"},
      {"only the header", sealed.substr(0, kHeader + kNonce + kTag - 1)},
      {"marker alone", sealed.substr(0, 3)},
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(UnprotectData(c.value, &out), ERROR_INVALID_PARAMETER) << c.what;
    EXPECT_EQ(out, "") << c.what;
  }
}

// A value protected under another user's (or another home's) key does not open.
TEST_F(DataProtectionTest, AnotherKeyDoesNotOpen) {
  std::string sealed = Protect("secret");
  support::TempHome other;
  std::string out;
  EXPECT_EQ(UnprotectData(sealed, &out), ERROR_FILE_NOT_FOUND) << "no key in the other home yet";
  Protect("makes a key");
  EXPECT_EQ(UnprotectData(sealed, &out), ERROR_INVALID_PARAMETER);
}

// The key file is private, holds 32 bytes, and is made once.
TEST_F(DataProtectionTest, KeyFileIsPrivateAndStable) {
  std::string sealed = Protect("x");
  struct stat st{};
  ASSERT_EQ(::stat(KeyPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  std::string key = support::ReadFile(KeyPath());
  Protect("y");
  EXPECT_EQ(support::ReadFile(KeyPath()), key);
  std::string out;
  EXPECT_EQ(UnprotectData(sealed, &out), ERROR_SUCCESS);
}

// A key file others could read, or of the wrong size, is refused rather than used or
// replaced.
TEST_F(DataProtectionTest, UnsafeKeyFilesAreRefused) {
  std::string sealed = Protect("x");
  const std::string key = support::ReadFile(KeyPath());
  const struct {
    const char* what;
    std::string content;
    mode_t mode;
  } cases[] = {{"readable by the group", key, 0640}, {"readable by all", key, 0644}, {"too short", key.substr(0, 31), 0600},
               {"too long", key + "x", 0600}};
  for (const auto& c : cases) {
    support::WriteFile(KeyPath(), c.content);
    ::chmod(KeyPath().c_str(), c.mode);
    std::string out;
    EXPECT_EQ(UnprotectData(sealed, &out), ERROR_ACCESS_DENIED) << c.what;
    EXPECT_EQ(ProtectData("y", &out), ERROR_ACCESS_DENIED) << c.what;
    EXPECT_EQ(support::ReadFile(KeyPath()), c.content) << c.what;
  }
}

// Processes protecting at the same time in a home without a key all end up with one key.
TEST_F(DataProtectionTest, ConcurrentFirstUseMakesOneKey) {
  constexpr int kChildren = 6;
  std::vector<pid_t> children;
  for (int i = 0; i < kChildren; ++i) {
    children.push_back(ostest::StartChild({"protect", "value " + std::to_string(i), home_.File("sealed" + std::to_string(i))}));
  }
  for (pid_t child : children) EXPECT_EQ(ostest::FinishChild(child), 0);
  for (int i = 0; i < kChildren; ++i) {
    std::string out;
    EXPECT_EQ(UnprotectData(support::ReadFile(home_.File("sealed" + std::to_string(i))), &out), ERROR_SUCCESS) << i;
    EXPECT_EQ(out, "value " + std::to_string(i));
  }
  std::set<std::string> leftovers;
  for (const auto& entry : std::filesystem::directory_iterator(ConfigDir())) leftovers.insert(entry.path().filename());
  EXPECT_EQ(leftovers, std::set<std::string>{"protect.key"});
}

// Stored as text, a protected value is Base64; text that is not a protected value is a
// value stored in the clear, even when it happens to be valid Base64.
TEST_F(DataProtectionTest, TextHelpers) {
  std::string text;
  ASSERT_EQ(ProtectText("lock password", &text), ERROR_SUCCESS);
  EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="), std::string::npos);
  std::string plain;
  ASSERT_EQ(UnprotectText(text, &plain), ERROR_SUCCESS);
  EXPECT_EQ(plain, "lock password");

  // "AFBEAQ==" decodes to the marker itself, but far too short to be a protected value.
  for (const std::string& clear : {std::string(""), std::string(" "), std::string("QUJD"), std::string("not base64!"),
                                  std::string("AFBEAQ==")}) {
    ASSERT_EQ(UnprotectText(clear, &plain), ERROR_SUCCESS) << clear;
    EXPECT_EQ(plain, clear);
  }

  std::string altered = text;
  altered[30] = altered[30] == 'A' ? 'B' : 'A';
  for (const std::string& bad : {altered, text.substr(0, text.size() - 4)}) {
    EXPECT_EQ(UnprotectText(bad, &plain), ERROR_INVALID_PARAMETER) << bad;
  }
}

}  // namespace
