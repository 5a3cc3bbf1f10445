/*
 * Turns a finished symbol into the bytes of a bitmap file held in memory. The symbol's size fixes
 * the scale, the scale fixes the row length and file size, and the header is filled from these.
 * The pixels start out all white, and only the dark modules read from the encoder clear bits.
 */
#include "QrCode/QrBitmap.h"

#include <algorithm>
#include <cstdint>

#include "QrCode/CQRCodeEncoder.h"

namespace qr {
namespace {

constexpr int kQuietZone = 4;
constexpr int kShownSide = 210;
constexpr int kHeaderSize = 62;

// Writes in place, lowest byte first, so the string must already reach at + bytes.
void PutLe(std::string& out, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// Version 5 has 37 modules, so 210 / 45 gives 4 pixels and a side of 180. Version 40 is held at 2
// and comes to 370.
int QrModulePixels(int size) { return std::max(2, kShownSide / (size + 2 * kQuietZone)); }

std::string QrBitmapFile(const CQRCodeEncoder& encoder) {
  const int n = encoder.Size();
  const int scale = QrModulePixels(n);
  const int side = (n + 2 * kQuietZone) * scale;
  // Rows are padded to whole 4-byte units: 180 pixels take 24 bytes.
  const int rowBytes = (side + 31) / 32 * 4;
  const std::size_t dataSize = static_cast<std::size_t>(rowBytes) * side;
  std::string file(kHeaderSize, '\0');
  file[0] = 'B';
  file[1] = 'M';
  PutLe(file, 2, static_cast<std::uint32_t>(kHeaderSize + dataSize), 4);
  PutLe(file, 10, kHeaderSize, 4);
  PutLe(file, 14, 40, 4);
  PutLe(file, 18, static_cast<std::uint32_t>(side), 4);
  PutLe(file, 22, static_cast<std::uint32_t>(side), 4);
  PutLe(file, 26, 1, 2);
  PutLe(file, 28, 1, 2);
  PutLe(file, 34, static_cast<std::uint32_t>(dataSize), 4);
  PutLe(file, 38, 3780, 4);
  PutLe(file, 42, 3780, 4);
  PutLe(file, 58, 0x00FFFFFF, 4);  // palette: entry 0 black, entry 1 white
  file.append(dataSize, '\xFF');
  for (int row = 0; row < side; ++row) {  // picture row; stored bottom-up
    const int y = row / scale - kQuietZone;
    if (y < 0 || y >= n) continue;
    char* stored = file.data() + kHeaderSize + static_cast<std::size_t>(side - 1 - row) * rowBytes;
    // The leftmost pixel is the highest bit of its byte.
    for (int col = kQuietZone * scale; col < (kQuietZone + n) * scale; ++col)
      if (encoder.Module(col / scale - kQuietZone, y)) stored[col / 8] = static_cast<char>(stored[col / 8] & ~(0x80 >> (col % 8)));
  }
  return file;
}

}  // namespace qr
