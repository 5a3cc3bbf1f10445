#pragma once

#include <QImage>
#include <string>

#include "plat/skin/ISkinObjResBase.h"

namespace plat::skin {

// An image resource of a skin (DUI_RES_IMAGE), given to pictures and buttons.
class SkinImage final : public ISkinObjResBase {
 public:
  SkinImage(std::wstring name, QImage image) : name_(std::move(name)), image_(std::move(image)) {}
  virtual ~SkinImage() = default;

  std::wstring Name() const override { return name_; }
  ISkinObjResBase* FindControl(int, const std::wstring&, int) override { return nullptr; }
  CtrlBase* CtrlHandle() override { return nullptr; }
  IDUIMenu* AsMenu() override { return nullptr; }

  const QImage& Image() const { return image_; }

 private:
  std::wstring name_;
  QImage image_;
};

// The picture of an image resource; a null image for nullptr or another kind of object.
QImage ImageOf(ISkinObjResBase* resource);

}  // namespace plat::skin
