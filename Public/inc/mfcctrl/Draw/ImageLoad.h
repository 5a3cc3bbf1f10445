#pragma once

#include <string>

#include "mfcctrl/Draw/CImage.h"
#include "plat/ui/Image.h"

// Reads the picture file whole into memory and closes it before decoding, so that no file
// stays open; the file name's letter case is ignored. True when the file was read whole:
// *image then holds the picture, or is null when the bytes are no picture. False, with
// *image unchanged, when image is null or the file cannot be read completely.
bool LoadImageFromFile(const std::wstring& path, plat::ui::Image* image);

// Loads a picture and renders it on white into *out as an opaque 32-bit bitmap: at
// maxWidth x maxHeight when fit is 0; when fit is 1 at its own size if it fits, else scaled
// by the smaller ratio with odd sides made even (a side that scales below one pixel gets
// two), never beyond the maximum. False when the file is no picture or nothing could be
// rendered.
bool LoadScaledImage(const std::wstring& path, CImage* out, int maxWidth, int maxHeight, int fit);

// The rendering step of LoadScaledImage: the picture scaled to width x height over opaque
// white. False, with *out unchanged, for a null picture or a size below 1.
bool RenderThumbnail(const plat::ui::Image& image, CImage* out, int width, int height);
