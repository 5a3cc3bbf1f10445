#include "codec/Aes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <string>

#include "service/TestBytes.h"
#include "text/HexText.h"

namespace {

using namespace std::string_literals;

std::string Bytes(const char* hex) { return HexToBytes(hex); }

// OpenSSL's AES-128-ECB encryption: the oracle the decryption is held against.
std::string OpenSslEncrypt(const std::string& key, const std::string& plain, bool pad) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
  EVP_CIPHER_CTX_set_padding(ctx.get(), pad ? 1 : 0);
  std::string out(plain.size() + 16, '\0');
  int n = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  EVP_EncryptUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx.get(), o + n, &tail);
  out.resize(n + tail);
  return out;
}

// Decrypts with a fresh context, as the one caller does; "<refused>" when the cipher says no.
std::string Decrypt(const std::string& key, const std::string& cipher) {
  AES_CTX context;
  if (!AesSetDecryptKey(&context, 0, key)) return "<refused>";
  std::string plain(cipher.size(), '\0');
  if (!AesDecryptBlocks(&context, reinterpret_cast<std::uint8_t*>(plain.data()),
                        reinterpret_cast<const std::uint8_t*>(cipher.data()), static_cast<int>(cipher.size()))) {
    return "<refused>";
  }
  return plain;
}

// FIPS-197 appendix C.1: the AES-128 example decrypts to its plaintext.
TEST(Aes, FipsExampleDecrypts) {
  EXPECT_EQ(Decrypt(Bytes("000102030405060708090a0b0c0d0e0f"), Bytes("69c4e0d86a7b0430d8cdb78070b4c55a")),
            Bytes("00112233445566778899aabbccddeeff"));
}

// FIPS-197 appendix A.1: the last round key of the expansion, which decryption uses first.
TEST(Aes, KeyExpansionEndsWithThePublishedRoundKey) {
  AES_CTX context;
  ASSERT_TRUE(AesSetDecryptKey(&context, 0, Bytes("2b7e151628aed2a6abf7158809cf4f3c")));
  const std::uint32_t last[4] = {0xd014f9a8, 0xc9ee2589, 0xe13f0cc8, 0xb6630ca6};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(context.encryptKey[40 + i], last[i]);
    EXPECT_EQ(context.decryptKey[i], last[i]);
    EXPECT_EQ(context.decryptKey[40 + i], context.encryptKey[i]);
  }
  EXPECT_EQ(context.blockLength, 16);
}

// Random keys and messages encrypted by OpenSSL decrypt back, block by block.
TEST(Aes, DecryptsWhatOpenSslEncrypts) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::string key = servicetest::RandomBytes(16, seed);
    const std::string plain = servicetest::RandomBytes(16 * seed, seed + 100);
    EXPECT_EQ(Decrypt(key, OpenSslEncrypt(key, plain, false)), plain) << seed;
  }
}

// ECB: equal cipher blocks give equal plain blocks; output may overwrite the input.
TEST(Aes, BlocksStandAloneAndMayBeDecryptedInPlace) {
  const std::string key = "0123456789ABCDEF";
  const std::string block = OpenSslEncrypt(key, "sixteen byte msg", false);
  EXPECT_EQ(Decrypt(key, block + block), "sixteen byte msgsixteen byte msg");

  AES_CTX context;
  ASSERT_TRUE(AesSetDecryptKey(&context, 0, key));
  std::string buffer = block + block;
  auto* bytes = reinterpret_cast<std::uint8_t*>(buffer.data());
  ASSERT_TRUE(AesDecryptBlocks(&context, bytes, bytes, 32));
  EXPECT_EQ(buffer, "sixteen byte msgsixteen byte msg");
}

// Only the first 16 characters of a key text are the key: a 32-character text whose second
// half differs decrypts the same.
TEST(Aes, KeyTextBeyondSixteenCharactersHasNoEffect) {
  const std::string cipher = OpenSslEncrypt("9F86D081884C7D65", "the reply body..", false);
  EXPECT_EQ(Decrypt("9F86D081884C7D659A2FEAA0C55AD015", cipher), "the reply body..");
  EXPECT_EQ(Decrypt("9F86D081884C7D65FFFFFFFFFFFFFFFF", cipher), "the reply body..");
}

// Pad bytes the sender added stay at the end of the plaintext.
TEST(Aes, PaddingIsNotRemoved) {
  const std::string key = "0123456789ABCDEF";
  EXPECT_EQ(Decrypt(key, OpenSslEncrypt(key, "<root/>", true)), "<root/>" + std::string(9, '\x09'));
}

// Empty input decrypts to nothing; lengths that are not whole blocks, short keys and modes
// above 2 are refused instead of reading or writing past the buffers.
TEST(Aes, RefusesWhatItCannotDecrypt) {
  const std::string key = "0123456789ABCDEF";
  EXPECT_EQ(Decrypt(key, ""), "");
  for (std::size_t n : {1u, 15u, 17u, 31u}) EXPECT_EQ(Decrypt(key, std::string(n, 'x')), "<refused>") << n;
  EXPECT_EQ(Decrypt("0123456789ABCDE", std::string(16, 'x')), "<refused>");
  EXPECT_EQ(Decrypt(""s, std::string(16, 'x')), "<refused>");

  AES_CTX context;
  std::uint8_t block[16] = {};
  EXPECT_FALSE(AesSetDecryptKey(&context, 3, key));
  EXPECT_FALSE(AesDecryptBlocks(&context, block, block, 16));
  ASSERT_TRUE(AesSetDecryptKey(&context, 2, key));
  EXPECT_FALSE(AesDecryptBlocks(&context, block, block, -16));
  EXPECT_FALSE(AesDecryptBlocks(&context, nullptr, block, 16));
  EXPECT_FALSE(AesSetDecryptKey(nullptr, 0, key));
}

// The key setup keeps a given initial vector and zeros it otherwise.
TEST(Aes, InitialVectorIsKept) {
  AES_CTX context;
  const std::uint8_t iv[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  ASSERT_TRUE(AesSetDecryptKey(&context, 0, "0123456789ABCDEF", iv));
  EXPECT_EQ(std::string(context.iv, context.iv + 16), std::string(iv, iv + 16));
  ASSERT_TRUE(AesSetDecryptKey(&context, 0, "0123456789ABCDEF"));
  EXPECT_EQ(std::string(context.iv, context.iv + 16), std::string(16, '\0'));
}

// The smallest multiple of the block length not below the length.
TEST(Aes, AlignToBlockSize) {
  const std::tuple<int, int, int> cases[] = {
      {0, 16, 0},   {1, 16, 16},   {16, 16, 16}, {17, 16, 32},        {31, 16, 32},
      {-5, 16, 0},  {-20, 16, -16}, {7, 0, 7},   {2147483647, 16, -1}, {2147483632, 16, 2147483632},
  };
  for (const auto& [length, block, aligned] : cases) EXPECT_EQ(AlignToBlockSize(length, block), aligned) << length;
}

}  // namespace
