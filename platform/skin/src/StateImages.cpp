/*
 * Stores pictures by checked look and state, and picks a substitute where one isn't set.
 */
#include "StateImages.h"

namespace plat::skin {

void StateImages::Set(DuiState state, bool checked, const QImage& image) {
  images_[checked ? 1 : 0][static_cast<int>(state)] = StoreImage(image);
}

void StateImages::Set(DuiState state, bool checked, StoreImage image) {
  images_[checked ? 1 : 0][static_cast<int>(state)] = std::move(image);
}

const QImage& StateImages::Get(DuiState state, bool checked) const {
  return images_[checked ? 1 : 0][static_cast<int>(state)].Get();
}

const QImage& StateImages::Pick(DuiState state, bool checked) const {
  const QImage& own = Get(state, checked);
  if (!own.isNull()) return own;
  const QImage& normal = Get(DuiState::Normal, checked);
  if (!normal.isNull() || !checked) return normal;
  // The recursion ends after this call, as checked is now false. A checked Hot control tries
  // checked Hot, checked Normal, unchecked Hot, then unchecked Normal.
  return Pick(state, false);
}

}  // namespace plat::skin
