/*
 * Decodes picture files from memory and keeps each result under its path, so a file that failed
 * stays a null image and is not tried again.
 */
#include "ImageStore.h"

#include "plat/FileSystem.h"

namespace plat::skin {
namespace {

QImage Decode(const std::string& path) {
  std::string bytes;
  if (ReadWholeFile(path, &bytes) != ERROR_SUCCESS) return {};
  QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

const QImage& ImageStore::Get(const std::string& path) {
  auto it = images_.find(path);
  // Map nodes do not move on insertion, so references given out earlier stay valid.
  if (it == images_.end()) it = images_.emplace(path, Decode(path)).first;
  return it->second;
}

}  // namespace plat::skin
