#include "mfcctrl/ImageHelpers.h"

#include <algorithm>

#include "plat/FileSystem.h"
#include "plat/Text.h"

using plat::ui::RECT;

namespace {

// The path with its file name matched against the folder without case.
std::string ExistingSpelling(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  return plat::FindNoCase(path.substr(0, slash), path.substr(slash + 1));
}

void DrawPiece(const plat::ui::Image& image, plat::ui::DC& dc, int dstLeft, int dstRight, int top, int srcLeft,
               int srcRight) {
  if (dstRight <= dstLeft || srcRight <= srcLeft) return;
  const int height = static_cast<int>(image.GetHeight());
  dc.DrawImage(image, RECT{dstLeft, top, dstRight, top + height}, RECT{srcLeft, 0, srcRight, height});
}

}  // namespace

int LoadImageToMemory(const std::wstring& path, plat::ui::Image* image) {
  if (!image) return 0;
  return image->Load(ExistingSpelling(plat::ToUtf8(path))) ? 1 : 0;
}

void DrawThreeSlice(const plat::ui::Image& image, plat::ui::DC& dc, const RECT& dst, int leftCap, int rightCap) {
  if (image.IsNull()) return;
  const int width = static_cast<int>(image.GetWidth());
  const int left = std::clamp(leftCap, 0, width);
  const int right = std::clamp(rightCap, 0, width - left);
  DrawPiece(image, dc, dst.left, dst.left + left, dst.top, 0, left);
  DrawPiece(image, dc, dst.left + left, dst.right - right, dst.top, left, width - right);
  DrawPiece(image, dc, dst.right - right, dst.right, dst.top, width - right, width);
}
