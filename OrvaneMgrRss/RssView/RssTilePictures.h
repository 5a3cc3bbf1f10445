#pragma once

#include <array>
#include <memory>
#include <string>

#include "plat/ui/Image.h"

// The tile painter's pictures, below the program folder in "images/ShareImg/" (the badge in
// "images/MyDocImg/"), each loaded on first use; a missing file draws nothing.
enum class RssTilePicture {
  kTileNormal,   // bookbgn.png, tile backgrounds: normal, hover, pressed follow
  kTileHover,
  kTilePressed,
  kMaskNormal,   // maskn.png: the logo frame
  kMaskHover,
  kMaskPressed,
  kOneKeyNormal, // onekeyn.png: the big buttons
  kOneKeyHover,
  kOneKeyPressed,
  kSubscribe,    // bookn.png
  kOpen,         // lookbookn.png
  kSubscribed,   // bookedn.png
  kDefaultLogo,  // rssdef.png
  kLoading,      // loading.png: eight 26 x 26 frames side by side
  kEmptyCentre,  // EmptyBook.png
  kNewBadge,     // IconNew.png
  kCount,
};

class RssTilePictures {
 public:
  explicit RssTilePictures(std::wstring programDir) : programDir_(std::move(programDir)) {}

  // The picture's file, empty without a program folder.
  std::wstring PathOf(RssTilePicture picture) const;
  // Null when the file does not load (tried once).
  const plat::ui::Image* Get(RssTilePicture picture);

 private:
  std::wstring programDir_;
  std::array<std::unique_ptr<plat::ui::Image>, static_cast<std::size_t>(RssTilePicture::kCount)> loaded_;
  std::array<bool, static_cast<std::size_t>(RssTilePicture::kCount)> tried_{};
};
