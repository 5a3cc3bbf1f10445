#include "QrCode/CQRCodeEncoder.h"

#include <algorithm>
#include <cstring>

namespace {

enum Mode { kNumeric = 0, kAlphanumeric = 1, kByte = 2 };

constexpr int kIndicator[3] = {0b0001, 0b0010, 0b0100};
// Character-count indicator lengths per mode for versions 1-9, 10-26, 27-40.
constexpr int kCountBits[3][3] = {{10, 9, 8}, {12, 11, 16}, {14, 13, 16}};
constexpr int kGroupFirst[3] = {1, 10, 27};
constexpr int kGroupLast[3] = {9, 26, 40};
constexpr int kMaxBits = qr::kMaxDataCodewords * 8;

int AlphanumericValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  constexpr const char* kSymbols = " $%*+-./:";
  const char* at = c ? std::strchr(kSymbols, c) : nullptr;
  return at ? 36 + static_cast<int>(at - kSymbols) : -1;
}

int ClassOf(std::uint8_t c) {
  if (c >= '0' && c <= '9') return kNumeric;
  return AlphanumericValue(c) >= 0 ? kAlphanumeric : kByte;
}

}  // namespace

bool CQRCodeEncoder::Encode(const char* text) {
  m_level = 0;
  m_mask = 3;
  const std::size_t length = std::strlen(text);
  if (length == 0 || length > kMaxText) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
  const int chosen = ChooseVersion(bytes, static_cast<int>(length));
  if (chosen == 0) return false;
  // Version 5 is in the first group, so a stream built for a smaller version stays valid.
  m_version = std::max(chosen, 5);
  PadData(qr::DataCodewords(m_version));
  Interleave();
  m_size = 4 * m_version + 17;
  BuildMatrix();
  return true;
}

int CQRCodeEncoder::ChooseVersion(const std::uint8_t* text, int length) {
  for (int group = 0; group < 3; ++group) {
    ClassifyRuns(text, length);
    JoinNumericAlphanumeric(group);
    JoinShortRunsIntoBytes(group);
    BuildBitStream(text, group);
    if (m_bitCount < 0) continue;
    const int needed = (m_bitCount + 7) / 8;
    for (int v = kGroupFirst[group]; v <= kGroupLast[group]; ++v)
      if (qr::DataCodewords(v) >= needed) return v;
  }
  return 0;
}

void CQRCodeEncoder::ClassifyRuns(const std::uint8_t* text, int length) {
  m_runCount = 0;
  for (int i = 0; i < length; ++i) {
    const int mode = ClassOf(text[i]);
    if (m_runCount > 0 && m_runMode[m_runCount - 1] == mode) {
      ++m_runLen[m_runCount - 1];
      continue;
    }
    m_runMode[m_runCount] = static_cast<std::uint8_t>(mode);
    m_runLen[m_runCount++] = 1;
  }
}

int CQRCodeEncoder::RunBits(int mode, int n, int group) {
  const int head = 4 + kCountBits[group][mode];
  switch (mode) {
    case kNumeric: return head + 10 * (n / 3) + (n % 3 == 0 ? 0 : n % 3 == 1 ? 4 : 7);
    case kAlphanumeric: return head + 11 * (n / 2) + 6 * (n % 2);
    default: return head + 8 * n;
  }
}

void CQRCodeEncoder::MergeRuns(int keep, int drop) {
  m_runLen[keep] += m_runLen[drop];
  std::memmove(m_runMode + drop, m_runMode + drop + 1, static_cast<std::size_t>(m_runCount - drop - 1));
  std::memmove(m_runLen + drop, m_runLen + drop + 1, sizeof(int) * static_cast<std::size_t>(m_runCount - drop - 1));
  --m_runCount;
}

// Neighbouring numeric and alphanumeric runs become one alphanumeric run where that is
// shorter, or one of them joins a byte run beside them where that is shorter still.
void CQRCodeEncoder::JoinNumericAlphanumeric(int group) {
  const auto isByte = [this](int run) { return run >= 0 && run < m_runCount && m_runMode[run] == kByte; };
  for (int n = 0; n < m_runCount - 1;) {
    if (m_runMode[n] == kByte || m_runMode[n + 1] == kByte || m_runMode[n] == m_runMode[n + 1]) {
      ++n;
      continue;
    }
    const int joined = RunBits(kAlphanumeric, m_runLen[n] + m_runLen[n + 1], group);
    if (RunCost(n, group) + RunCost(n + 1, group) <= joined) {
      ++n;
      continue;
    }
    int front = -1;
    int back = -1;
    if (isByte(n - 1)) {
      front = RunBits(kByte, m_runLen[n - 1] + m_runLen[n], group) + RunCost(n + 1, group);
      if (front > joined + RunBits(kByte, m_runLen[n - 1], group)) front = -1;
    }
    if (isByte(n + 2)) {
      back = RunCost(n, group) + RunBits(kByte, m_runLen[n + 1] + m_runLen[n + 2], group);
      if (back > joined + RunBits(kByte, m_runLen[n + 2], group)) back = -1;
    }
    if (front >= 0 && (back < 0 || front < back)) {
      MergeRuns(n - 1, n);
    } else if (back >= 0) {
      m_runMode[n + 1] = kByte;
      MergeRuns(n + 1, n + 2);
    } else {
      if (n + 2 < m_runCount && m_runMode[n + 2] == kAlphanumeric) MergeRuns(n + 1, n + 2);
      m_runMode[n] = kAlphanumeric;
      MergeRuns(n, n + 1);
      if (n > 0 && m_runMode[n - 1] == kAlphanumeric) MergeRuns(n - 1, n);
    }
  }
}

// Two neighbouring runs become one byte run (with the byte runs beside them) where that is
// shorter than keeping them apart.
void CQRCodeEncoder::JoinShortRunsIntoBytes(int group) {
  const int byteHead = 4 + kCountBits[group][kByte];
  for (int j = 0; j < m_runCount - 1;) {
    int together = RunBits(kByte, m_runLen[j] + m_runLen[j + 1], group);
    if (j > 0 && m_runMode[j - 1] == kByte) together -= byteHead;
    if (j + 2 < m_runCount && m_runMode[j + 2] == kByte) together -= byteHead;
    if (RunCost(j, group) + RunCost(j + 1, group) <= together) {
      ++j;
      continue;
    }
    int c = j;
    if (c > 0 && m_runMode[c - 1] == kByte) {
      MergeRuns(c - 1, c);
      --c;
    }
    if (c + 2 < m_runCount && m_runMode[c + 2] == kByte) MergeRuns(c + 1, c + 2);
    m_runMode[c] = kByte;
    MergeRuns(c, c + 1);
    j = c > 0 ? c - 1 : 0;
  }
}

void CQRCodeEncoder::BuildBitStream(const std::uint8_t* text, int group) {
  std::memset(m_data, 0, sizeof m_data);
  m_bitCount = 0;
  for (int run = 0, at = 0; run < m_runCount; at += m_runLen[run++])
    PutRun(text + at, m_runMode[run], m_runLen[run], group);
}

void CQRCodeEncoder::PutRun(const std::uint8_t* data, int mode, int length, int group) {
  PutBits(kIndicator[mode], 4);
  PutBits(length, kCountBits[group][mode]);
  int i = 0;
  switch (mode) {
    case kNumeric:
      for (; i + 3 <= length; i += 3) PutBits((data[i] - '0') * 100 + (data[i + 1] - '0') * 10 + data[i + 2] - '0', 10);
      if (length - i == 2) PutBits((data[i] - '0') * 10 + data[i + 1] - '0', 7);
      if (length - i == 1) PutBits(data[i] - '0', 4);
      break;
    case kAlphanumeric:
      for (; i + 2 <= length; i += 2) PutBits(AlphanumericValue(data[i]) * 45 + AlphanumericValue(data[i + 1]), 11);
      if (i < length) PutBits(AlphanumericValue(data[i]), 6);
      break;
    default:
      for (; i < length; ++i) PutBits(data[i], 8);
  }
}

void CQRCodeEncoder::PutBits(int value, int count) {
  if (m_bitCount < 0) return;
  if (m_bitCount + count > kMaxBits) {
    m_bitCount = -1;
    return;
  }
  for (int bit = count - 1; bit >= 0; --bit, ++m_bitCount)
    if ((value >> bit) & 1) m_data[m_bitCount / 8] |= static_cast<std::uint8_t>(0x80 >> (m_bitCount % 8));
}

// Terminator, then the pad codewords 0xEC, 0x11, ... up to the version's data capacity.
void CQRCodeEncoder::PadData(int dataCodewords) {
  m_bitCount += std::max(0, std::min(4, 8 * dataCodewords - m_bitCount));
  for (int i = (m_bitCount + 7) / 8, k = 0; i < dataCodewords; ++i, ++k) m_data[i] = k % 2 ? 0x11 : 0xEC;
}

void CQRCodeEncoder::Interleave() {
  const int dataCount = qr::DataCodewords(m_version);
  const int blocks = qr::BlockCount(m_version);
  const int ec = qr::EcCodewordsPerBlock(m_version);
  m_totalCodewords = qr::TotalCodewords(m_version);
  const int longBlocks = m_totalCodewords % blocks;
  const int shortData = m_totalCodewords / blocks - ec;
  for (int k = 0, at = 0; k < blocks; ++k) {
    const int length = shortData + (k >= blocks - longBlocks ? 1 : 0);
    for (int j = 0; j < length; ++j) m_final[j < shortData ? j * blocks + k : blocks * shortData + k - (blocks - longBlocks)] = m_data[at + j];
    ComputeErrorCorrection(m_data + at, length, ec);
    for (int j = 0; j < ec; ++j) m_final[dataCount + j * blocks + k] = m_ecWork[j];
    at += length;
  }
}

// Remainder of the block times x^ec divided by the generator; left at the work area's start.
void CQRCodeEncoder::ComputeErrorCorrection(const std::uint8_t* data, int dataLength, int ecLength) {
  const auto generator = qr::Generator(ecLength);
  std::memset(m_ecWork, 0, sizeof m_ecWork);
  std::memcpy(m_ecWork, data, static_cast<std::size_t>(dataLength));
  for (int i = 0; i < dataLength; ++i) {
    const std::uint8_t lead = m_ecWork[0];
    std::memmove(m_ecWork, m_ecWork + 1, sizeof m_ecWork - 1);
    m_ecWork[sizeof m_ecWork - 1] = 0;
    if (lead == 0) continue;
    const int logLead = qr::GfLog(lead);
    for (int j = 0; j < ecLength; ++j) m_ecWork[j] ^= qr::GfExp(generator[j + 1] + logLead);
  }
}
