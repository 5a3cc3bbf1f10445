/*
 * Calls the exported functions of the library through pointers the loader looks up by name, and
 * checks their results against OpenSSL, published vectors and the emulator's own helpers. The
 * fixture loads the library before each test and fills five pointers; Verify is looked up by the
 * tests that need it. The helpers Key, EncryptToCert and Aes hide the raw buffer-and-length calls
 * and turn a refusal into the text "<refused>", so a test can compare success and failure alike.
 * The last test works without the fixture, because it changes the library path that all loaders
 * share and has to put it back.
 */
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "service/LoginPki.h"
#include "Sigvault/SigvaultApi.h"
#include "families/LoginCrypto.h"
#include "plat/Registry.h"
#include "server/src/sigvault/SigvaultLoader.h"
#include "support/TempHome.h"
#include "service/TestBytes.h"

namespace {

// The library's call table as the service library finds it: by name, through the loader.
class SigvaultCalls : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test calls through a null
  // pointer. The casts go unchecked: each pointer type must match the signature of the function
  // named beside it.
  void SetUp() override {
    ASSERT_TRUE(loader_.Load()) << CSigvaultLoader::LibraryPath();
    randKey_ = reinterpret_cast<PFN_GeneryRandKey>(loader_.GetProc("GeneryRandKey"));
    encrypt_ = reinterpret_cast<PFN_EnecyptDataToHexByCertPublicKey>(loader_.GetProc("EnecyptDataToHexByCertPublicKey"));
    notBefore_ = reinterpret_cast<PFN_GetNotBeforeTm>(loader_.GetProc("GetNotBeforeTm"));
    aesEncrypt_ = reinterpret_cast<PFN_AESEncrypECBData>(loader_.GetProc("AESEncrypECBData"));
    aesDecrypt_ = reinterpret_cast<PFN_AESDecryptECBData>(loader_.GetProc("AESDecryptECBData"));
    ASSERT_TRUE(randKey_ && encrypt_ && notBefore_ && aesEncrypt_ && aesDecrypt_);
  }

  // The length goes in as the buffer's capacity and comes back as the number of characters, one
  // for every 8 bits: 128 gives 16. Forty bytes hold the longest key used here, 32 characters for
  // 256 bits, with its NUL.
  std::string Key(int bits = 128) {
    char buffer[40] = {};
    int length = sizeof buffer;
    return randKey_(buffer, &length, bits) ? std::string(buffer, static_cast<std::size_t>(length)) : "<refused>";
  }

  // Encrypts with the library into a buffer of the given capacity; "<refused>" when it says no.
  std::string EncryptToCert(const std::string& data, const std::string& certPath, int capacity = 2048) {
    std::vector<char> hex(static_cast<std::size_t>(capacity), '\0');
    int length = capacity;
    auto bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (!encrypt_(hex.data(), &length, bytes, static_cast<int>(data.size()), certPath.c_str())) return "<refused>";
    // The length now counts hex digits without the NUL, so this index is in range only if the
    // library kept room for it. With a capacity of 513, the digits fill 0 to 511 and the NUL sits
    // at 512, the last element.
    EXPECT_EQ(hex[static_cast<std::size_t>(length)], '\0');
    return std::string(hex.data(), static_cast<std::size_t>(length));
  }

  // Serves both directions, as the decrypt pointer is passed in through the encrypt type; the two
  // signatures have to stay alike for this to compile. A negative capacity means ample room: the
  // data plus 16 bytes, the most that filling can add. Other values set the exact buffer size,
  // which the refusal tests use.
  std::string Aes(PFN_AESEncrypECBData call, const std::string& key, const std::string& data, int capacity = -1) {
    std::string out(capacity < 0 ? data.size() + 16 : static_cast<std::size_t>(capacity), '\0');
    int length = static_cast<int>(out.size());
    auto o = reinterpret_cast<unsigned char*>(out.data());
    auto d = reinterpret_cast<const unsigned char*>(data.data());
    auto k = reinterpret_cast<const unsigned char*>(key.data());
    if (!call(o, &length, d, static_cast<int>(data.size()), k, static_cast<int>(key.size()))) return "<refused>";
    out.resize(static_cast<std::size_t>(length));
    return out;
  }

  // Declared as a member so that the loader lives as long as the pointers taken from it.
  CSigvaultLoader loader_;
  PFN_GeneryRandKey randKey_ = nullptr;
  PFN_EnecyptDataToHexByCertPublicKey encrypt_ = nullptr;
  PFN_GetNotBeforeTm notBefore_ = nullptr;
  PFN_AESEncrypECBData aesEncrypt_ = nullptr;
  PFN_AESDecryptECBData aesDecrypt_ = nullptr;
};

// Reads two digits per byte, so "2b7e" becomes 0x2b, 0x7e. An odd last digit is dropped, and a
// pair without a hex digit makes std::stoi throw.
std::string Hex(const char* hex) {
  std::string bytes;
  for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2) bytes.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return bytes;
}

// The reference for the library's AES. The key must hold at least 16 bytes, since OpenSSL reads
// that many from the pointer without being told a length. Filling is on by default: for 20 bytes,
// the update writes one block of 16 and the final call the filled second one, 32 in all; for 16
// bytes the final call adds a whole block.
std::string OpenSslAesEcb(const std::string& key, const std::string& plain) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
  std::string out(plain.size() + 16, '\0');
  int n = 0, tail = 0;
  auto o = reinterpret_cast<unsigned char*>(out.data());
  EVP_EncryptUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx.get(), o + n, &tail);
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

// The loader finds every function of the call table, and nothing the library keeps to itself.
TEST_F(SigvaultCalls, LoaderFindsTheWholeCallTable) {
  for (const char* name : {"GeneryRandKey", "EnecyptDataToHexByCertPublicKey", "Verify", "GetNotBeforeTm",
                           "AESEncrypECBData", "AESDecryptECBData"}) {
    EXPECT_NE(loader_.GetProc(name), nullptr) << name;
  }
  // A mangled C++ symbol spells out namespace, function and parameter types. It has to follow any
  // change to that signature, or the null would mean absent rather than hidden.
  EXPECT_EQ(loader_.GetProc("_ZN8sigvault11MakeKeyTextEiPNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"), nullptr);
  EXPECT_EQ(loader_.GetProc("NoSuchFunction"), nullptr);
  EXPECT_EQ(loader_.GetProc(nullptr), nullptr);
}

// A session key: 16 printable ASCII characters, NUL-ended, its length reported, fresh each time.
TEST_F(SigvaultCalls, SessionKeyIsSixteenPrintableCharacters) {
  char buffer[17];
  // Filling the buffer first shows that the NUL at index 16 was written by the call and was not
  // there before.
  std::memset(buffer, 'x', sizeof buffer);
  int length = 17;
  ASSERT_TRUE(randKey_(buffer, &length, 128));
  EXPECT_EQ(length, 16);
  EXPECT_EQ(buffer[16], '\0');
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(buffer[i] >= '!' && buffer[i] <= '~') << int(buffer[i]);
  EXPECT_NE(Key(), Key());
  EXPECT_EQ(Key(192).size(), 24u);
  EXPECT_EQ(Key(256).size(), 32u);
}

// Keys draw on all 94 printable characters: a short or lopsided alphabet would weaken them.
TEST_F(SigvaultCalls, SessionKeysUseTheWholeAlphabet) {
  // 600 keys of 16 characters make 9600 draws, about 102 for each of the 94 characters, so a fair
  // generator practically never misses one.
  std::set<char> seen;
  for (int i = 0; i < 600; ++i) {
    for (char c : Key()) seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 94u);
}

// Key requests the library refuses, leaving the caller's buffer and length alone.
TEST_F(SigvaultCalls, SessionKeyRefusals) {
  struct Case {
    const char* what;
    int capacity;
    int bits;
  } const cases[] = {
      {"no room for the NUL", 16, 128}, {"bits not a key size", 17, 100}, {"zero bits", 17, 0},
      {"negative capacity", -1, 128},   {"room for 128 only", 17, 256},
  };
  for (const Case& c : cases) {
    // The buffer is larger than any capacity claimed below, so a wrongly accepted request shows up
    // as a failed check instead of an overrun. The need is one byte more than the key: 17 for 128
    // bits, 33 for 256.
    char buffer[40] = {};
    int length = c.capacity;
    EXPECT_FALSE(randKey_(buffer, &length, c.bits)) << c.what;
    EXPECT_EQ(length, c.capacity) << c.what;
    EXPECT_EQ(buffer[0], '\0') << c.what;
  }
  char buffer[17] = {};
  EXPECT_FALSE(randKey_(buffer, nullptr, 128));
  int length = 17;
  EXPECT_FALSE(randKey_(nullptr, &length, 128));
}

// The encrypted session key opens with the account server's private key (OpenSSL as oracle)
// and with the emulator's helper that the log-in's server side uses.
TEST_F(SigvaultCalls, EncryptedKeyOpensWithTheServerKey) {
  const std::string key = Key();
  const std::string hex = EncryptToCert(key, logintest::PkiFile("account.pem"));
  ASSERT_EQ(hex.size(), 512u);  // one RSA-2048 block
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  testpki::PkeyPtr serverKey = testpki::ReadKey(logintest::PkiFile("account.key"));
  ASSERT_TRUE(serverKey);
  EXPECT_EQ(logintest::OaepDecryptHex(serverKey.get(), hex), key);

  emu::LoginCrypto emulator;
  ASSERT_EQ(emulator.Load(emu::LoginPkiDir()), 0);
  std::string opened;
  ASSERT_TRUE(emulator.DecryptSessionKey(hex, &opened));
  EXPECT_EQ(opened, key);
  EXPECT_NE(EncryptToCert(key, logintest::PkiFile("account.pem")), hex);  // OAEP is randomised
}

// Public-key encryptions the library refuses.
TEST_F(SigvaultCalls, PublicKeyEncryptionRefusals) {
  support::TempDir dir;
  testpki::PkeyPtr ecKey = testpki::NewEcKey();
  testpki::X509Ptr ecCert = testpki::Issue({"ec", testpki::Role::Server}, ecKey.get(), nullptr, ecKey.get());
  const std::string ecPath = logintest::WritePem(dir.File("ec.pem"), ecCert.get());
  // A proper PEM frame around a body that is no certificate, so the file opens and the refusal has
  // to come from parsing it.
  support::WriteFile(dir.File("garbage.pem"), "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
  const std::string account = logintest::PkiFile("account.pem");
  struct Case {
    const char* what;
    std::string data;
    std::string path;
    int capacity;
  } const cases[] = {
      {"no room for the NUL", "0123456789abcdef", account, 512},
      {"data longer than one OAEP block", std::string(191, 'k'), account, 2048},
      {"an EC key cannot encrypt", "0123456789abcdef", ecPath, 2048},
      {"missing certificate", "0123456789abcdef", dir.File("missing.pem"), 2048},
      {"not a certificate", "0123456789abcdef", dir.File("garbage.pem"), 2048},
  };
  for (const Case& c : cases) EXPECT_EQ(EncryptToCert(c.data, c.path, c.capacity), "<refused>") << c.what;
  // The accepted side of two limits refused above. A 256-byte RSA block less two 32-byte digests
  // and 2 bytes leaves 190 for data, so 191 fails; 512 digits and the NUL need 513, so 512 fails.
  EXPECT_EQ(EncryptToCert(std::string(190, 'k'), account).size(), 512u);
  EXPECT_EQ(EncryptToCert("0123456789abcdef", account, 513).size(), 512u);
}

// NIST SP 800-38A F.1.1: the four ECB-AES128 blocks, then one block of filling.
TEST_F(SigvaultCalls, AesEcbMatchesThePublishedVectors) {
  const std::string key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
  const std::string plain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
  const std::string cipher = Hex("3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
                                 "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4");
  const std::string sealed = Aes(aesEncrypt_, key, plain);
  // Four blocks and one of filling: 64 + 16. ECB encrypts each block by itself, so the filling
  // leaves the first 64 bytes equal to the published ones; the OpenSSL comparison covers the last
  // block.
  ASSERT_EQ(sealed.size(), 80u);
  EXPECT_EQ(sealed.substr(0, 64), cipher);
  EXPECT_EQ(sealed, OpenSslAesEcb(key, plain));
  EXPECT_EQ(Aes(aesDecrypt_, key, sealed), plain);
}

// Every length around the block size round-trips and matches OpenSSL's PKCS#7 form.
TEST_F(SigvaultCalls, AesEcbAgreesWithOpenSslAtEveryLength) {
  const std::string key = "0123456789ABCDEF";
  for (std::size_t size = 0; size <= 49; ++size) {
    const std::string plain = servicetest::RandomBytes(size, static_cast<unsigned>(size));
    const std::string sealed = Aes(aesEncrypt_, key, plain);
    EXPECT_EQ(sealed, OpenSslAesEcb(key, plain)) << size;
    // Filling is added even to whole blocks: 0 bytes give 16, 15 give 16, 16 give 32 and 49 give
    // 64.
    EXPECT_EQ(sealed.size(), (size / 16 + 1) * 16) << size;
    EXPECT_EQ(Aes(aesDecrypt_, key, sealed), plain) << size;
  }
}

// AES calls the library refuses: wrong key sizes, broken cipher texts, buffers too small.
TEST_F(SigvaultCalls, AesEcbRefusals) {
  const std::string key = "0123456789ABCDEF";
  const std::string sealed = Aes(aesEncrypt_, key, "seventeen bytes!!");  // 32 bytes
  std::string badFill = sealed;
  // Changing one cipher byte garbles the whole last block on decryption, and with it the filling.
  // Key and text are constants, so the outcome is the same on every run; other constants, here or
  // in the wrong-key case, have roughly a 1 in 256 chance of ending in filling that looks valid.
  badFill.back() ^= 0x55;
  struct Case {
    const char* what;
    PFN_AESEncrypECBData call;
    std::string key;
    std::string data;
    int capacity;
  } const cases[] = {
      {"15-byte key", aesEncrypt_, key.substr(0, 15), "data", -1},
      {"32-byte key", aesEncrypt_, key + key, "data", -1},
      {"encryption without room for the filling", aesEncrypt_, key, std::string(16, 'a'), 16},
      {"decrypting nothing", aesDecrypt_, key, "", -1},
      {"decrypting part of a block", aesDecrypt_, key, sealed.substr(0, 31), -1},
      {"decrypting with the wrong key", aesDecrypt_, "FEDCBA9876543210", sealed, -1},
      {"decrypting broken filling", aesDecrypt_, key, badFill, -1},
      {"decrypting into too small a buffer", aesDecrypt_, key, sealed, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(Aes(c.call, c.key, c.data, c.capacity), "<refused>") << c.what;
  // Decryption needs room for the 17 plain bytes only, not for the 32 of cipher text.
  EXPECT_EQ(Aes(aesDecrypt_, key, sealed, 17), "seventeen bytes!!");
}

// The emulator's body helpers and the library agree in both directions.
TEST_F(SigvaultCalls, EmulatorBodiesAgreeWithTheLibrary) {
  const std::string key = Key();
  const std::string body = "<root><msisdn>13800138000</msisdn></root>";
  // Each side opens what the other sealed, since a round trip within one implementation would hide
  // a mistake made both ways.
  std::string sealed, opened;
  ASSERT_TRUE(emu::LoginCrypto::EncryptBody(key, body, &sealed));
  EXPECT_EQ(Aes(aesDecrypt_, key, sealed), body);
  ASSERT_TRUE(emu::LoginCrypto::DecryptBody(key, Aes(aesEncrypt_, key, body), &opened));
  EXPECT_EQ(opened, body);
}

// The validity start comes from the per-user registry value the certificate refresh writes.
TEST_F(SigvaultCalls, NotBeforeComesFromTheRegistry) {
  // Comes before any registry access, because the first call expects the value to be absent.
  support::TempHome home;
  char text[64] = {};
  EXPECT_FALSE(notBefore_(text, 63, "SOFTWARE\\Veltrane", "CertNotBefore"));
  ASSERT_EQ(plat::Registry::SetString(plat::HKEY_CURRENT_USER, L"SOFTWARE\\Veltrane", L"CertNotBefore", L"20240102030405Z"),
            plat::ERROR_SUCCESS);
  ASSERT_TRUE(notBefore_(text, 63, "SOFTWARE\\Veltrane", "CertNotBefore"));
  EXPECT_STREQ(text, "20240102030405Z");
  // The text has 15 characters, so 16 bytes just hold it with its NUL and 15 are refused. The
  // lower-case names show that key and value are found regardless of case.
  char exact[16] = {};
  EXPECT_TRUE(notBefore_(exact, 16, "software\\veltrane", "certnotbefore"));
  char tooSmall[15] = {};
  EXPECT_FALSE(notBefore_(tooSmall, 15, "SOFTWARE\\Veltrane", "CertNotBefore"));
  EXPECT_EQ(tooSmall[0], '\0');
  EXPECT_FALSE(notBefore_(text, 63, "SOFTWARE\\Veltrane", "Other"));
  // A value that exists but is empty is refused just like a missing one.
  ASSERT_EQ(plat::Registry::SetString(plat::HKEY_CURRENT_USER, L"SOFTWARE\\Veltrane", L"CertNotBefore", L""),
            plat::ERROR_SUCCESS);
  EXPECT_FALSE(notBefore_(text, 63, "SOFTWARE\\Veltrane", "CertNotBefore"));
}

// A failing call leaves no OpenSSL error behind for the host's other OpenSSL users (the HTTP
// library reads the same per-thread queue).
TEST_F(SigvaultCalls, FailuresLeaveNoOpenSslErrors) {
  // The error queue belongs to the thread and may hold leftovers of earlier tests, which the final
  // check would blame on these calls.
  ERR_clear_error();
  EXPECT_EQ(EncryptToCert("0123456789abcdef", "/nonexistent/cert.pem"), "<refused>");
  // Two whole blocks pass the length check, so the failure comes from the filling, inside the
  // decryption itself.
  EXPECT_EQ(Aes(aesDecrypt_, "0123456789ABCDEF", std::string(32, 'x')), "<refused>");
  auto verify = reinterpret_cast<PFN_Verify>(loader_.GetProc("Verify"));
  EXPECT_EQ(verify("/nonexistent/cert.pem", 0, "", "localhost"), -1);
  EXPECT_EQ(ERR_peek_error(), 0u);
}

// A library that is not there: no functions; a later loader, with the file back, loads it.
TEST(SigvaultLoader, MissingLibraryGivesNullsAndIsTriedAgain) {
  // Read before the path is changed, as it is needed both as the source of the copy and for the
  // comparison at the end.
  const std::string real = CSigvaultLoader::LibraryPath();
  support::TempDir dir;
  CSigvaultLoader::SetLibraryPath(dir.File("libSigvault.so"));
  CSigvaultLoader missing;
  EXPECT_FALSE(missing.Load());
  EXPECT_EQ(missing.GetProc("Verify"), nullptr);
  support::WriteFile(dir.File("libSigvault.so"), support::ReadFile(real));
  CSigvaultLoader found;
  // No Load call comes first: GetProc loads the library on demand.
  EXPECT_NE(found.GetProc("Verify"), nullptr);
  EXPECT_TRUE(missing.Load());  // the same loader tries again
  // The path is static and would outlast this test. The checks above are all non-fatal, so this
  // reset is reached even when one fails; an ASSERT among them could leave later tests with a path
  // into the temporary folder.
  CSigvaultLoader::SetLibraryPath("");
  EXPECT_EQ(CSigvaultLoader::LibraryPath(), real);
}

}  // namespace
