// qr-bmp TEXT FILE: encodes TEXT (its bytes as given) as a QR code and writes the symbol's
// monochrome bitmap to FILE. Exit 0 on success, 1 when the text fits no symbol or the file
// cannot be written, 2 on a bad command line.
#include <cstdio>
#include <memory>

#include "QrCode/CQRCodeEncoder.h"
#include "QrCode/QrBitmap.h"
#include "plat/FileSystem.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: qr-bmp TEXT FILE\n", stderr);
    return 2;
  }
  auto encoder = std::make_unique<CQRCodeEncoder>();
  if (!encoder->Encode(argv[1])) {
    std::fputs("qr-bmp: the text is empty or too long for a QR code\n", stderr);
    return 1;
  }
  if (const auto error = plat::AtomicWriteFile(argv[2], qr::QrBitmapFile(*encoder)); error != 0) {
    std::fprintf(stderr, "qr-bmp: cannot write %s (error %u)\n", argv[2], static_cast<unsigned>(error));
    return 1;
  }
  std::printf("version %d, %d x %d modules\n", encoder->Version(), encoder->Size(), encoder->Size());
  return 0;
}
