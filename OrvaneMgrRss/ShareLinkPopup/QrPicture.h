#pragma once

#include <string>

// The QR picture of a link: the encoder's monochrome bitmap "WeChatImage.bmp", made for the
// QR dialog to show and remove. Any thread; the caller keeps two writers off one path.
namespace sharelink {

enum QrPictureResult {
  kQrPictureWritten = 0,
  kQrPictureNoSymbol = 1,    // an empty link, or one that no QR version holds
  kQrPictureNotWritten = 2,  // the file could not be written
};

// "WeChatImage.bmp" in the user's runtime folder (private to the user, and writable where the
// program folder is not).
std::string QrPicturePath();

// Encodes the link's UTF-8 bytes and writes the bitmap to path through a temporary file
// renamed into place, so the path never holds half a picture. On a failure nothing is left
// at path by this call (an older file there is removed).
QrPictureResult WriteQrPicture(const std::wstring& link, const std::string& path);

}  // namespace sharelink
