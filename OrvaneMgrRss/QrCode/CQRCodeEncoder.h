#pragma once

#include <cstdint>

#include "QrCode/QrTables.h"

// Encodes a text as a QR Code model 2 symbol at level L with mask pattern 3, version 5 at
// least. The text is taken as bytes: digits and the upper-case alphanumeric set go in
// numeric and alphanumeric segments where that is shorter, every other byte (UTF-8 above
// ASCII included) in byte segments. One object per encoding, on the caller's thread; it is
// large (the work areas for version 40 are inside it), so put it on the heap. No allocation,
// no system call.
class CQRCodeEncoder {
 public:
  // Fills version, mask, size and matrix. False for an empty text or one that fits no
  // version; the fields are then of no use.
  bool Encode(const char* text);

  int Version() const { return m_version; }
  int Mask() const { return m_mask; }
  int Size() const { return m_size; }
  // After a successful Encode: 1 for a dark module, 0 for a light one; x the column from
  // the left, y the row from the top, both below Size(). No quiet zone.
  int Module(int x, int y) const { return m_matrix[x][y]; }

  // The segments that the last Encode chose: mode (0 numeric, 1 alphanumeric, 2 byte) and
  // the number of text bytes each covers.
  int RunCount() const { return m_runCount; }
  int RunMode(int run) const { return m_runMode[run]; }
  int RunLength(int run) const { return m_runLen[run]; }

 private:
  // No text longer than numeric mode's capacity at version 40 can fit.
  static constexpr int kMaxText = 7089;

  int ChooseVersion(const std::uint8_t* text, int length);
  void ClassifyRuns(const std::uint8_t* text, int length);
  void JoinNumericAlphanumeric(int group);
  void JoinShortRunsIntoBytes(int group);
  void BuildBitStream(const std::uint8_t* text, int group);
  void PutRun(const std::uint8_t* data, int mode, int length, int group);
  static int RunBits(int mode, int length, int group);
  int RunCost(int run, int group) const { return RunBits(m_runMode[run], m_runLen[run], group); }
  void MergeRuns(int keep, int drop);
  void PutBits(int value, int count);
  void PadData(int dataCodewords);
  void Interleave();
  void ComputeErrorCorrection(const std::uint8_t* data, int dataLength, int ecLength);

  void BuildMatrix();
  void PlaceFunctionPatterns();
  void PlaceSquare(int left, int top, int side, bool finder);
  void PlaceVersionInformation();
  void SetFunction(int x, int y, bool dark);
  bool IsFunction(int x, int y) const;
  void PlaceCodewords();
  void ApplyMask();
  void PlaceFormatInformation();

  int m_level;  // 0 = L
  int m_version;
  int m_mask;
  int m_size;
  std::uint8_t m_matrix[qr::kMaxSize][qr::kMaxSize];
  int m_bitCount;  // -1 once a write overflowed
  std::uint8_t m_data[qr::kMaxDataCodewords];
  int m_runCount;
  std::uint8_t m_runMode[kMaxText];
  int m_runLen[kMaxText];
  int m_totalCodewords;
  std::uint8_t m_final[qr::kMaxTotalCodewords];
  std::uint8_t m_ecWork[qr::kMaxBlockLength];
};
