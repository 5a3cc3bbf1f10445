/*
 * Decrypts AES-128 blocks with lookup tables that merge the byte substitution and column mixing of
 * a round, so a column costs four lookups and some XORs. The tables are computed at compile time
 * from the forward S-box. AesSetDecryptKey has to fill a context first: it expands the key, then
 * reverses and transforms the schedule to suit the tables. AesDecryptBlocks then applies that
 * schedule to each block independently.
 */
#include "codec/Aes.h"

#include <array>
#include <bit>
#include <climits>
#include <cstring>

namespace {

using Table = std::array<std::uint32_t, 256>;

constexpr std::uint8_t kSbox[256] = {
    0x63, 0x7c, 0x77, 0x7b, 0xf2, 0x6b, 0x6f, 0xc5, 0x30, 0x01, 0x67, 0x2b, 0xfe, 0xd7, 0xab, 0x76,
    0xca, 0x82, 0xc9, 0x7d, 0xfa, 0x59, 0x47, 0xf0, 0xad, 0xd4, 0xa2, 0xaf, 0x9c, 0xa4, 0x72, 0xc0,
    0xb7, 0xfd, 0x93, 0x26, 0x36, 0x3f, 0xf7, 0xcc, 0x34, 0xa5, 0xe5, 0xf1, 0x71, 0xd8, 0x31, 0x15,
    0x04, 0xc7, 0x23, 0xc3, 0x18, 0x96, 0x05, 0x9a, 0x07, 0x12, 0x80, 0xe2, 0xeb, 0x27, 0xb2, 0x75,
    0x09, 0x83, 0x2c, 0x1a, 0x1b, 0x6e, 0x5a, 0xa0, 0x52, 0x3b, 0xd6, 0xb3, 0x29, 0xe3, 0x2f, 0x84,
    0x53, 0xd1, 0x00, 0xed, 0x20, 0xfc, 0xb1, 0x5b, 0x6a, 0xcb, 0xbe, 0x39, 0x4a, 0x4c, 0x58, 0xcf,
    0xd0, 0xef, 0xaa, 0xfb, 0x43, 0x4d, 0x33, 0x85, 0x45, 0xf9, 0x02, 0x7f, 0x50, 0x3c, 0x9f, 0xa8,
    0x51, 0xa3, 0x40, 0x8f, 0x92, 0x9d, 0x38, 0xf5, 0xbc, 0xb6, 0xda, 0x21, 0x10, 0xff, 0xf3, 0xd2,
    0xcd, 0x0c, 0x13, 0xec, 0x5f, 0x97, 0x44, 0x17, 0xc4, 0xa7, 0x7e, 0x3d, 0x64, 0x5d, 0x19, 0x73,
    0x60, 0x81, 0x4f, 0xdc, 0x22, 0x2a, 0x90, 0x88, 0x46, 0xee, 0xb8, 0x14, 0xde, 0x5e, 0x0b, 0xdb,
    0xe0, 0x32, 0x3a, 0x0a, 0x49, 0x06, 0x24, 0x5c, 0xc2, 0xd3, 0xac, 0x62, 0x91, 0x95, 0xe4, 0x79,
    0xe7, 0xc8, 0x37, 0x6d, 0x8d, 0xd5, 0x4e, 0xa9, 0x6c, 0x56, 0xf4, 0xea, 0x65, 0x7a, 0xae, 0x08,
    0xba, 0x78, 0x25, 0x2e, 0x1c, 0xa6, 0xb4, 0xc6, 0xe8, 0xdd, 0x74, 0x1f, 0x4b, 0xbd, 0x8b, 0x8a,
    0x70, 0x3e, 0xb5, 0x66, 0x48, 0x03, 0xf6, 0x0e, 0x61, 0x35, 0x57, 0xb9, 0x86, 0xc1, 0x1d, 0x9e,
    0xe1, 0xf8, 0x98, 0x11, 0x69, 0xd9, 0x8e, 0x94, 0x9b, 0x1e, 0x87, 0xe9, 0xce, 0x55, 0x28, 0xdf,
    0x8c, 0xa1, 0x89, 0x0d, 0xbf, 0xe6, 0x42, 0x68, 0x41, 0x99, 0x2d, 0x0f, 0xb0, 0x54, 0xbb, 0x16,
};

// Each constant is the previous one doubled in GF(2^8), held in the top byte; this is why 0x1b
// follows 0x80.
constexpr std::uint32_t kRcon[10] = {0x01000000, 0x02000000, 0x04000000, 0x08000000, 0x10000000,
                                     0x20000000, 0x40000000, 0x80000000, 0x1b000000, 0x36000000};

constexpr std::array<std::uint8_t, 256> InverseSbox() {
  std::array<std::uint8_t, 256> inverse{};
  // The S-box is a permutation, so every entry gets filled: kSbox[0] is 0x63, hence inverse[0x63]
  // is 0.
  for (int i = 0; i < 256; ++i) inverse[kSbox[i]] = static_cast<std::uint8_t>(i);
  return inverse;
}

constexpr std::array<std::uint8_t, 256> kInverseSbox = InverseSbox();

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  for (; b != 0; b >>= 1) {
    if (b & 1) product ^= a;
    // Doubles a. A bit shifted out of the top is replaced by 0x1b, so Multiply(0x80, 2) is 0x1b.
    a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
  }
  return product;
}

// InvSubBytes and InvMixColumns of one byte in row 0, rotated right by 8 * row for the
// other rows.
constexpr Table InverseRoundTable(int row) {
  Table table{};
  for (int x = 0; x < 256; ++x) {
    const std::uint8_t s = kInverseSbox[x];
    // For x = 0x7c the inverse S-box gives 1, so the row 0 entry is 0x0e090d0b and the row 1
    // entry, rotated by 8 bits, is 0x0b0e090d.
    const std::uint32_t column = (std::uint32_t{Multiply(s, 0x0e)} << 24) | (std::uint32_t{Multiply(s, 0x09)} << 16) |
                                 (std::uint32_t{Multiply(s, 0x0d)} << 8) | Multiply(s, 0x0b);
    table[x] = std::rotr(column, 8 * row);
  }
  return table;
}

// InvSubBytes alone, placed in the byte of the given row.
constexpr Table InverseLastTable(int row) {
  Table table{};
  for (int x = 0; x < 256; ++x) table[x] = std::uint32_t{kInverseSbox[x]} << (24 - 8 * row);
  return table;
}

constexpr Table kRound[4] = {InverseRoundTable(0), InverseRoundTable(1), InverseRoundTable(2), InverseRoundTable(3)};
// The final round has no InvMixColumns, so it needs tables of its own.
constexpr Table kLast[4] = {InverseLastTable(0), InverseLastTable(1), InverseLastTable(2), InverseLastTable(3)};

// Row 0 is the most significant byte: Byte(0x0a0b0c0d, 1) is 0x0b.
std::uint32_t Byte(std::uint32_t word, int row) { return (word >> (24 - 8 * row)) & 0xff; }

std::uint32_t LoadWord(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void StoreWord(std::uint8_t* p, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(Byte(word, i));
}

std::uint32_t SubWord(std::uint32_t w) {
  return (std::uint32_t{kSbox[Byte(w, 0)]} << 24) | (std::uint32_t{kSbox[Byte(w, 1)]} << 16) |
         (std::uint32_t{kSbox[Byte(w, 2)]} << 8) | kSbox[Byte(w, 3)];
}

// InvMixColumns of a round-key word: the round tables undo the S-box first, so it goes in
// through the S-box.
std::uint32_t InverseMixColumn(std::uint32_t w) {
  return kRound[0][kSbox[Byte(w, 0)]] ^ kRound[1][kSbox[Byte(w, 1)]] ^ kRound[2][kSbox[Byte(w, 2)]] ^
         kRound[3][kSbox[Byte(w, 3)]];
}

void ExpandKey(std::uint32_t (&rk)[44], std::string_view key) {
  for (int i = 0; i < 4; ++i) rk[i] = LoadWord(reinterpret_cast<const std::uint8_t*>(key.data()) + 4 * i);
  for (int i = 4; i < 44; ++i) {
    std::uint32_t temp = rk[i - 1];
    // Every fourth word is rotated by one byte (0x01020304 becomes 0x02030401), substituted and
    // mixed with a round constant. The index runs from 0 at i = 4 to 9 at i = 40.
    if (i % 4 == 0) temp = SubWord(std::rotl(temp, 8)) ^ kRcon[i / 4 - 1];
    rk[i] = rk[i - 4] ^ temp;
  }
}

void InvertKey(std::uint32_t (&dk)[44], const std::uint32_t (&rk)[44]) {
  for (int round = 0; round <= 10; ++round) {
    for (int j = 0; j < 4; ++j) {
      // Round keys are taken in reverse: dk[0..3] comes from rk[40..43] and dk[40..43] from
      // rk[0..3].
      const std::uint32_t w = rk[4 * (10 - round) + j];
      // The tables mix the columns before the round key is added, so the nine middle keys must be
      // mixed as well. The outer two are added where no mixing takes place and stay as they are.
      dk[4 * round + j] = (round == 0 || round == 10) ? w : InverseMixColumn(w);
    }
  }
}

// Column c of a round: byte r comes from column c - r (InvShiftRows).
template <const Table (&T)[4]>
std::uint32_t Column(const std::uint32_t (&s)[4], int c) {
  // Adding 3 and masking steps one column back without a negative index: for c = 0 the four bytes
  // come from columns 0, 3, 2 and 1.
  return T[0][Byte(s[c], 0)] ^ T[1][Byte(s[(c + 3) & 3], 1)] ^ T[2][Byte(s[(c + 2) & 3], 2)] ^
         T[3][Byte(s[(c + 1) & 3], 3)];
}

void DecryptBlock(const std::uint32_t (&dk)[44], std::uint8_t* out, const std::uint8_t* in) {
  std::uint32_t s[4], t[4];
  for (int c = 0; c < 4; ++c) s[c] = LoadWord(in + 4 * c) ^ dk[c];
  for (int round = 1; round < 10; ++round) {
    for (int c = 0; c < 4; ++c) t[c] = Column<kRound>(s, c) ^ dk[4 * round + c];
    // The new columns are gathered in t first, because each one reads all four old columns of s.
    std::memcpy(s, t, sizeof s);
  }
  // The input block was loaded into s in full before this first write, which is what lets out be
  // the same buffer as in.
  for (int c = 0; c < 4; ++c) StoreWord(out + 4 * c, Column<kLast>(s, c) ^ dk[40 + c]);
}

}  // namespace

bool AesSetDecryptKey(AES_CTX* context, int mode, std::string_view key, const std::uint8_t* iv) {
  if (context == nullptr) return false;
  // Cleared before the checks, so a failed call also disables a context that was usable before.
  context->blockLength = 0;
  // mode has no effect beyond this test; any value up to 2 gives the same schedules.
  if (key.size() < 16 || mode > 2) return false;
  ExpandKey(context->encryptKey, key);
  InvertKey(context->decryptKey, context->encryptKey);
  if (iv != nullptr) {
    std::memcpy(context->iv, iv, sizeof context->iv);
  } else {
    std::memset(context->iv, 0, sizeof context->iv);
  }
  // Set last, once both schedules are filled, because AesDecryptBlocks takes 16 here as the sign
  // of a ready context.
  context->blockLength = 16;
  return true;
}

bool AesDecryptBlocks(const AES_CTX* context, std::uint8_t* out, const std::uint8_t* in, int length) {
  if (context == nullptr || context->blockLength != 16 || length < 0 || length % 16 != 0) return false;
  // A length of 0 succeeds even with null buffers.
  if (length > 0 && (out == nullptr || in == nullptr)) return false;
  for (int at = 0; at < length; at += 16) DecryptBlock(context->decryptKey, out + at, in + at);
  return true;
}

int AlignToBlockSize(int length, int blockLength) {
  if (blockLength <= 0) return length;
  const int rest = length % blockLength;
  if (rest == 0) return length;
  // The remainder has the sign of length: 17 with blocks of 16 gives 17 - 1 + 16 = 32, while -17
  // gives -17 + 1 = -16. The wider type holds a result past INT_MAX, such as 2147483648 for a
  // length of INT_MAX, until the next line turns it into -1.
  const long long aligned = static_cast<long long>(length) - rest + (length > 0 ? blockLength : 0);
  return aligned > INT_MAX ? -1 : static_cast<int>(aligned);
}
