/*
 * Maps each picture to a file and keeps the loaded image. Returned pointers stay owned by the
 * RssTilePictures object and are valid as long as it lives.
 */
#include "RssView/RssTilePictures.h"

#include "plat/Text.h"

namespace {

// Indexed by the enum's value, so the order here must follow RssTilePicture exactly.
constexpr const wchar_t* kTilePictureFiles[] = {
    L"/images/ShareImg/bookbgn.png",   L"/images/ShareImg/bookbgo.png",   L"/images/ShareImg/bookbgp.png",
    L"/images/ShareImg/maskn.png",     L"/images/ShareImg/maskh.png",     L"/images/ShareImg/maskp.png",
    L"/images/ShareImg/onekeyn.png",   L"/images/ShareImg/onekeyo.png",   L"/images/ShareImg/onekeyp.png",
    L"/images/ShareImg/bookn.png",     L"/images/ShareImg/lookbookn.png", L"/images/ShareImg/bookedn.png",
    L"/images/ShareImg/rssdef.png",    L"/images/ShareImg/loading.png",   L"/images/ShareImg/EmptyBook.png",
    L"/images/MyDocImg/IconNew.png",
};
// Catches a missing or extra entry, but not two swapped ones.
static_assert(std::size(kTilePictureFiles) == static_cast<std::size_t>(RssTilePicture::kCount));

}  // namespace

std::wstring RssTilePictures::PathOf(RssTilePicture picture) const {
  if (programDir_.empty()) return {};
  return programDir_ + kTilePictureFiles[static_cast<std::size_t>(picture)];
}

const plat::ui::Image* RssTilePictures::Get(RssTilePicture picture) {
  const auto at = static_cast<std::size_t>(picture);
  if (!tried_[at]) {
    // Set before loading, so a failed file leaves null for good and is not read again at every
    // paint.
    tried_[at] = true;
    auto image = std::make_unique<plat::ui::Image>();
    const std::wstring path = PathOf(picture);
    if (!path.empty() && image->Load(plat::ToUtf8(path)) && !image->IsNull()) loaded_[at] = std::move(image);
  }
  return loaded_[at].get();
}
