#pragma once

#include <QImage>

#include "ImageStore.h"
#include "plat/skin/SkinTypes.h"

namespace plat::skin {

// A control's pictures: one per state, for the unchecked and the checked look; a picture of
// a file is decoded when first drawn.
class StateImages {
 public:
  void Set(DuiState state, bool checked, const QImage& image);
  void Set(DuiState state, bool checked, StoreImage image);
  const QImage& Get(DuiState state, bool checked) const;

  // The picture to draw: the state's own, else the normal one of that look; the checked
  // look falls back to the unchecked one when it has neither. A null image when none.
  const QImage& Pick(DuiState state, bool checked) const;

 private:
  StoreImage images_[2][4];
};

}  // namespace plat::skin
