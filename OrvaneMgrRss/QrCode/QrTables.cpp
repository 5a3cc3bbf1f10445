/*
 * Answers the encoder's questions about a version's capacity, block layout and alignment centres,
 * and does its GF(256) lookups. The alignment, field and generator tables are computed at compile
 * time, the field first because the generators multiply with it. The lookups do not check their
 * index, so callers must keep to the ranges given in the header.
 */
#include "QrCode/QrTables.h"

#include <array>

namespace qr {
namespace {

// Entry 0 is a filler so that the version itself is the index.
constexpr std::array<std::uint8_t, kMaxVersion + 1> kEcPerBlockL = {
    0,  7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
    28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
constexpr std::array<std::uint8_t, kMaxVersion + 1> kBlocksL = {
    0, 1, 1,  1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7,  8,
    8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25};

// Modules left for codewords once the function patterns and the format and version
// information are placed.
constexpr int RawDataModules(int version) {
  // Version 5 gives 1104, less 25 for its alignment pattern, so 1079. From version 7 on, the two
  // 18-module version blocks go as well.
  int modules = (16 * version + 128) * version + 64;
  if (version >= 2) {
    const int aligns = version / 7 + 2;
    modules -= (25 * aligns - 10) * aligns - 55;
    if (version >= 7) modules -= 36;
  }
  return modules;
}

using Centres = std::array<int, 7>;
struct AlignmentTable {
  // Rows have a fixed length of 7; counts tells how many entries are real, 0 for version 1.
  std::array<Centres, kMaxVersion + 1> centres{};
  std::array<int, kMaxVersion + 1> counts{};
};

constexpr AlignmentTable MakeAlignmentTable() {
  AlignmentTable table;
  for (int v = 2; v <= kMaxVersion; ++v) {
    const int count = v / 7 + 2;
    // Version 32 does not fit the formula, which would give 28. Version 7 gets step 16 and, filled
    // from the far end, centres 6, 22 and 38; any uneven gap thus falls next to the 6.
    const int step = v == 32 ? 26 : (v * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    table.counts[v] = count;
    table.centres[v][0] = 6;
    for (int i = count - 1, pos = 4 * v + 10; i >= 1; --i, pos -= step) table.centres[v][i] = pos;
  }
  return table;
}
constexpr AlignmentTable kAlignment = MakeAlignmentTable();

struct Field {
  std::array<std::uint8_t, 255> exp{};
  // log[0] stays 0 although zero has no logarithm, so multiplication must test for zero first.
  std::array<int, 256> log{};
};

constexpr Field MakeField() {
  Field field;
  int value = 1;
  for (int i = 0; i < 255; ++i) {
    field.exp[i] = static_cast<std::uint8_t>(value);
    field.log[value] = i;
    value <<= 1;
    // Brings the doubled value back to 8 bits: 128 becomes 256, then 29.
    if (value & 0x100) value ^= 0x11D;
  }
  return field;
}
constexpr Field kField = MakeField();

constexpr int kMaxDegree = 68;
using GeneratorRow = std::array<std::uint8_t, kMaxDegree + 1>;

// (x - a^0)(x - a^1)...(x - a^(n-1)), coefficients as exponents, leading one first.
constexpr GeneratorRow MakeGenerator(int degree) {
  std::array<std::uint8_t, kMaxDegree + 1> coef{};  // field elements, leading first
  coef[0] = 1;
  for (int root = 0; root < degree; ++root) {
    const std::uint8_t alpha = kField.exp[root];
    // Multiplies by the next factor in place. Going downward keeps coef[i - 1] at its old value
    // until it has been used. For degree 2 the coefficients go from 1, 1 to 1, 3, 2, stored as
    // exponents 0, 25, 1.
    for (int i = root + 1; i >= 1; --i) {
      const std::uint8_t product = coef[i - 1] == 0 || alpha == 0
                                       ? 0
                                       : kField.exp[(kField.log[coef[i - 1]] + kField.log[alpha]) % 255];
      coef[i] = static_cast<std::uint8_t>(coef[i] ^ product);
    }
  }
  GeneratorRow exponents{};
  for (int i = 0; i <= degree; ++i) exponents[i] = static_cast<std::uint8_t>(kField.log[coef[i]]);
  return exponents;
}

constexpr std::array<GeneratorRow, kMaxDegree + 1> MakeGenerators() {
  std::array<GeneratorRow, kMaxDegree + 1> rows{};
  for (int degree = 7; degree <= kMaxDegree; ++degree) rows[degree] = MakeGenerator(degree);
  return rows;
}
constexpr std::array<GeneratorRow, kMaxDegree + 1> kGenerators = MakeGenerators();

}  // namespace

// The division drops the modules that do not fill a codeword.
int TotalCodewords(int version) { return RawDataModules(version) / 8; }

int DataCodewords(int version) {
  // Version 5: 134 - 26 * 1 = 108.
  return TotalCodewords(version) - kEcPerBlockL[version] * kBlocksL[version];
}

int EcCodewordsPerBlock(int version) { return kEcPerBlockL[version]; }

int BlockCount(int version) { return kBlocksL[version]; }

std::span<const int> AlignmentCentres(int version) {
  // The span points into a static table and stays valid for the whole run.
  return {kAlignment.centres[version].data(), static_cast<std::size_t>(kAlignment.counts[version])};
}

// A sum of two logarithms can be passed directly; the exponent must not be negative.
std::uint8_t GfExp(int exponent) { return kField.exp[exponent % 255]; }

int GfLog(std::uint8_t value) { return kField.log[value]; }

std::span<const std::uint8_t> Generator(int degree) {
  return {kGenerators[degree].data(), static_cast<std::size_t>(degree + 1)};
}

}  // namespace qr
