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

// A picture of a control: given, or a file of the store, decoded only when first asked for
// (a control's pressed look, a page never shown, cost nothing until then). The store must
// outlive it. GUI thread.
class StoreImage {
 public:
  StoreImage() = default;
  explicit StoreImage(QImage image) : image_(std::move(image)) {}
  StoreImage(ImageStore& store, std::string path) : store_(&store), path_(std::move(path)) {}

  const QImage& Get() const {
    if (store_ != nullptr) {
      image_ = store_->Get(path_);
      store_ = nullptr;
    }
    return image_;
  }

 private:
  mutable ImageStore* store_ = nullptr;  // set until decoded
  std::string path_;
  mutable QImage image_;
};

}  // namespace plat::skin
