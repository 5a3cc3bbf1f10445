/*
 * Decodes a picture file once into a list of premultiplied frames kept in memory, so a caller that
 * animates it only asks for a frame by a running counter.
 */
#include "mfcctrl/ViewWnd/LoadingPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "plat/Text.h"

namespace {

QByteArray ReadWhole(const std::wstring& path) {
  QFile file(QString::fromStdString(plat::ToUtf8(path)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

bool CLoadingPicture::Load(const std::wstring& path) {
  frames_.clear();
  QByteArray bytes = ReadWhole(path);
  if (bytes.isEmpty()) return false;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // A null image ends the loop, at the end of the file as well as at a frame that cannot be
  // decoded; the frames read before it stay.
  for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
    const QImage pixels = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    frames_.push_back(plat::ui::Image::FromBgra(pixels.width(), pixels.height(), pixels.constBits(),
                                                static_cast<int>(pixels.bytesPerLine()), true));
    if (!reader.supportsAnimation()) break;
  }
  return !frames_.empty();
}

const plat::ui::Image* CLoadingPicture::Frame(int index) const {
  if (frames_.empty()) return nullptr;
  const int count = FrameCount();
  // The second modulo keeps negative counters in range: with 12 frames, index 14 gives 2 and index
  // -1 gives 11.
  return &frames_[static_cast<std::size_t>(((index % count) + count) % count)];
}
