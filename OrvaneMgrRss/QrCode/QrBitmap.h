#pragma once

#include <string>

class CQRCodeEncoder;

// The monochrome bitmap file ("BM", 62-byte header, 1 bit per pixel, palette black then
// white, rows bottom-up) of an encoded symbol with a quiet zone of 4 modules on every side.
// Each module is QrModulePixels(size) pixels square.
namespace qr {

// Pixels per module for a symbol of this many modules per side: as many as keep the picture
// within the 210-pixel square the QR dialog shows, 2 at least so that a scan still reads
// the largest symbols.
int QrModulePixels(int size);

// The file's bytes; the encoder must hold a successful encoding.
std::string QrBitmapFile(const CQRCodeEncoder& encoder);

}  // namespace qr
