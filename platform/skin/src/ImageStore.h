#pragma once

#include <QImage>
#include <map>
#include <string>

namespace plat::skin {

// The pictures of one skin, each file read once (whole, then closed) and kept decoded.
class ImageStore {
 public:
  // The picture of the file (UTF-8 path); a null image when it cannot be read or decoded.
  // The result stays valid as long as the store.
  const QImage& Get(const std::string& path);

 private:
  std::map<std::string, QImage> images_;
};

}  // namespace plat::skin
