/*
 * Makes the picture in two steps, encoding and writing, each with its own failure result.
 */
#include "ShareLinkPopup/QrPicture.h"

#include <memory>

#include "QrCode/CQRCodeEncoder.h"
#include "QrCode/QrBitmap.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace sharelink {

std::string QrPicturePath() { return plat::JoinPath(plat::RuntimeDir(), "WeChatImage.bmp"); }

QrPictureResult WriteQrPicture(const std::wstring& link, const std::string& path) {
  // Goes first, so that neither early return below leaves the picture of an earlier link behind.
  plat::RemoveFile(path);
  const auto encoder = std::make_unique<CQRCodeEncoder>();
  if (!encoder->Encode(plat::ToUtf8(link).c_str())) return kQrPictureNoSymbol;
  if (plat::AtomicWriteFile(path, qr::QrBitmapFile(*encoder)) != plat::ERROR_SUCCESS) return kQrPictureNotWritten;
  return kQrPictureWritten;
}

}  // namespace sharelink
