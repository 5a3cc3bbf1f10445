/*
 * Reads the picture out of a resource by checking its dynamic type.
 */
#include "SkinImage.h"

namespace plat::skin {

QImage ImageOf(ISkinObjResBase* resource) {
  auto* image = dynamic_cast<SkinImage*>(resource);
  return image ? image->Image() : QImage();
}

}  // namespace plat::skin
