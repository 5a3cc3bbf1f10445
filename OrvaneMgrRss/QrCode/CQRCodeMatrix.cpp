// The symbol's module matrix: function patterns, codeword placement, mask and format.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "QrCode/CQRCodeEncoder.h"

namespace {

// While the matrix is built a cell holds these flags, not a colour. kFunction shields a module
// from codewords and mask, and kDarkFunction gives its colour; kDataBit is the raw bit and
// kMaskedBit the result after masking.
constexpr std::uint8_t kFunction = 0x20;
constexpr std::uint8_t kDarkFunction = 0x10;
constexpr std::uint8_t kDataBit = 0x02;
constexpr std::uint8_t kMaskedBit = 0x01;

// The data bits followed by the BCH remainder for the generator of the given degree.
int WithBchRemainder(int data, int generator, int degree) {
  // Long division over GF(2) from the top bit down. Version 7 with 0x1F25 and degree 12 starts as
  // 0x7000, leaves 0xC94 and returns 0x7C94.
  int remainder = data << degree;
  for (int bit = 31; bit >= degree; --bit)
    if ((remainder >> bit) & 1) remainder ^= generator << (bit - degree);
  return data << degree | remainder;
}

// Mask pattern 3, the only one the encoder uses.
bool MaskInverts(int x, int y) { return (x + y) % 3 == 0; }

}  // namespace

void CQRCodeEncoder::BuildMatrix() {
  // The order matters: codewords and mask go around cells already flagged as function modules, and
  // the format bits overwrite cells reserved earlier. The final loop reduces the flags to 0 or 1,
  // after which IsFunction no longer works.
  std::memset(m_matrix, 0, sizeof m_matrix);
  PlaceFunctionPatterns();
  PlaceCodewords();
  ApplyMask();
  PlaceFormatInformation();
  for (int x = 0; x < m_size; ++x)
    for (int y = 0; y < m_size; ++y) m_matrix[x][y] = (m_matrix[x][y] & (kDarkFunction | kMaskedBit)) ? 1 : 0;
}

void CQRCodeEncoder::SetFunction(int x, int y, bool dark) {
  // Replaces the whole cell, so a later pattern wins over an earlier one.
  m_matrix[x][y] = static_cast<std::uint8_t>(kFunction | (dark ? kDarkFunction : 0));
}

bool CQRCodeEncoder::IsFunction(int x, int y) const { return m_matrix[x][y] & kFunction; }

// A finder (7 x 7, with its light separator around it where inside the symbol) or an
// alignment pattern (5 x 5), from its top-left module.
void CQRCodeEncoder::PlaceSquare(int left, int top, int side, bool finder) {
  const int centre = side / 2;
  for (int dx = -1; dx <= side; ++dx)
    for (int dy = -1; dy <= side; ++dy) {
      const int x = left + dx;
      const int y = top + dy;
      const bool inside = dx >= 0 && dy >= 0 && dx < side && dy < side;
      if (x < 0 || y < 0 || x >= m_size || y >= m_size || (!inside && !finder)) continue;
      // Distance from the centre counted in square rings. The light ring is centre - 1, which is 2
      // in a finder and 1 in an alignment pattern; the separator is light because it is not
      // inside.
      const int ring = std::max(std::abs(dx - centre), std::abs(dy - centre));
      SetFunction(x, y, inside && ring != centre - 1);
    }
}

void CQRCodeEncoder::PlaceFunctionPatterns() {
  PlaceSquare(0, 0, 7, true);
  PlaceSquare(m_size - 7, 0, 7, true);
  PlaceSquare(0, m_size - 7, 7, true);
  for (int i = 0; i <= 8; ++i) {  // format areas, written last; (6, 8) and (8, 6) are timing
    if (i == 6) continue;
    SetFunction(8, i, false);
    SetFunction(i, 8, false);
  }
  for (int i = 0; i < 8; ++i) {
    SetFunction(m_size - 1 - i, 8, false);
    SetFunction(8, m_size - 1 - i, false);
  }
  PlaceVersionInformation();
  const auto centres = qr::AlignmentCentres(m_version);
  // Centres that fall on a finder are skipped. The timing lines must come after this loop, or the
  // patterns centred on row or column 6 would be skipped as well.
  for (int p : centres)
    for (int q : centres)
      if (!IsFunction(p, q)) PlaceSquare(p - 2, q - 2, 5, false);
  for (int i = 8; i <= m_size - 9; ++i) {
    if (!IsFunction(i, 6)) SetFunction(i, 6, i % 2 == 0);
    if (!IsFunction(6, i)) SetFunction(6, i, i % 2 == 0);
  }
}

void CQRCodeEncoder::PlaceVersionInformation() {
  if (m_version < 7) return;
  const int bits = WithBchRemainder(m_version, 0x1F25, 12);
  for (int k = 0; k < 18; ++k) {
    const bool dark = (bits >> k) & 1;
    // Two transposed copies, each 6 by 3 modules, beside the top-right and bottom-left finders.
    SetFunction(k / 3, m_size - 11 + k % 3, dark);
    SetFunction(m_size - 11 + k % 3, k / 3, dark);
  }
}

// Column pairs from the right, upward then downward in turn, right module before left;
// column 6 (the timing pattern) is passed over.
void CQRCodeEncoder::PlaceCodewords() {
  const int totalBits = m_totalCodewords * 8;
  int i = 0;
  for (int right = m_size - 1; right >= 1; right -= 2) {
    // Shifting by one here makes the last pairs 5/4, 3/2 and 1/0. The direction test still
    // alternates: 8 is upward, 5 downward.
    if (right == 6) right = 5;
    const bool upward = ((right + 1) & 2) == 0;
    for (int step = 0; step < m_size; ++step)
      for (int j = 0; j < 2; ++j) {
        const int x = right - j;
        const int y = upward ? m_size - 1 - step : step;
        // Cells left over after the last codeword stay 0 but are still masked. Version 5 has 1079
        // free modules for 134 codewords, so 7 remain.
        if (IsFunction(x, y) || i >= totalBits) continue;
        if ((m_final[i >> 3] >> (7 - (i & 7))) & 1) m_matrix[x][y] = kDataBit;
        ++i;
      }
  }
}

void CQRCodeEncoder::ApplyMask() {
  for (int x = 0; x < m_size; ++x)
    for (int y = 0; y < m_size; ++y) {
      if (IsFunction(x, y)) continue;
      const bool bit = m_matrix[x][y] & kDataBit;
      // The comparison acts as an exclusive or of data bit and mask.
      if (bit != MaskInverts(x, y)) m_matrix[x][y] |= kMaskedBit;
    }
}

void CQRCodeEncoder::PlaceFormatInformation() {
  constexpr int kLevelBits[4] = {0b01, 0b00, 0b11, 0b10};
  // For level L and mask 3 the data is 01011, the remainder 0x8F, and 0x2C8F ^ 0x5412 gives
  // 0x789D.
  const int bits = WithBchRemainder(kLevelBits[m_level] << 3 | m_mask, 0x537, 10) ^ 0x5412;
  const auto bit = [bits](int k) { return ((bits >> k) & 1) != 0; };
  // The first copy bends around the top-left finder and steps over row and column 6, which belong
  // to the timing patterns.
  for (int k = 0; k <= 5; ++k) SetFunction(8, k, bit(k));
  SetFunction(8, 7, bit(6));
  SetFunction(8, 8, bit(7));
  SetFunction(7, 8, bit(8));
  for (int k = 9; k < 15; ++k) SetFunction(14 - k, 8, bit(k));
  // The second copy is split: bits 0 to 7 under the top-right finder, bits 8 to 14 beside the
  // bottom-left one.
  for (int k = 0; k < 8; ++k) SetFunction(m_size - 1 - k, 8, bit(k));
  for (int k = 8; k < 15; ++k) SetFunction(8, m_size - 15 + k, bit(k));
  // This module is dark whatever the format bits are.
  SetFunction(8, m_size - 8, true);
}
