#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "DrawnTestSupport.h"
#include "PainterFixture.h"
#include "mfcctrl/Painter/CDrawListBase.h"
#include "mfcctrl/Painter/PainterMessages.h"
#include "plat/ui/RecordingDC.h"

namespace file_view_test {

using RECT = plat::ui::RECT;
using plat::ui::DrawCall;

// Fixed text metrics: a 20-pixel line (rows 29, header 32, half line 10) and 8 pixels per
// character.
inline constexpr int kLine = 20;
inline constexpr int kRow = 29;
inline constexpr int kHeader = 32;
inline constexpr int kHalfLine = 10;
inline constexpr int kCharWidth = 8;
inline constexpr int kClientW = 800;
inline constexpr int kClientH = 300;

// The pictures of the test's program folder, each of its own size so that a drawing shows
// which one it was.
struct PictureSpec {
  const wchar_t* relative;
  int width;
  int height;
};
inline constexpr PictureSpec kEmptyFolder{L"/images/MyDocImg/EmptyFolder.png", 100, 80};
inline constexpr PictureSpec kEmptySearch{L"/images/MyDocImg/EmptySearchResult.png", 120, 90};
inline constexpr PictureSpec kEmptyDetail{L"/images/MyDocImg/EmptyFolderDetail.png", 200, 40};
inline constexpr PictureSpec kEmptyLinks{L"/images/MyDocImg/OutLinkEmptyFolderImg.png", 140, 70};
inline constexpr PictureSpec kLinkCopied{L"/images/MyDocImg/OutLinkCopySucessImg.png", 210, 36};

// One shown item: a folder, a file or a share link.
struct Row {
  Row(char k, std::wstring n, std::wstring path = {}, int st = 0, int pr = 0, std::wstring t = {},
      std::array<int, 3> c = {})
      : kind(k),
        name(std::move(n)),
        namePath(std::move(path)),
        state(st),
        progress(pr),
        time(std::move(t)),
        counts(c) {}
  char kind;  // 'd' folder, 'f' file, 'l' share link
  std::wstring name;
  std::wstring namePath;
  int state;
  int progress;
  std::wstring time;          // modification time, or a link's share time
  std::array<int, 3> counts;  // a link's browse, download and save counts
};

// A view window and view data over a test cache in a temporary folder, and a program
// folder of its own with the view pictures.
class FileViewFixture : public drawntest::DrawnTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::wstring ProgramDir() const;
  // Fills the shown list (ids "I0", "I1", ...).
  void Fill(const std::vector<Row>& rows);
  // Binds the painter to the view data with the fixed metrics and attaches it.
  void Bind(CDrawListBase& painter);
  // Paints into a fresh recording.
  void Paint(CDrawBase& painter, int sy = 0);

  // The texts drawn, and the one drawn with exactly this text (fails the test without).
  std::vector<DrawCall> Texts() const { return dc.CallsOf(DrawCall::Kind::Text); }
  DrawCall TextOf(const std::wstring& text) const;
  bool Drew(const std::wstring& text) const;
  // Image calls of a picture's size.
  std::vector<RECT> PlacesOf(const PictureSpec& picture) const;

  support::TempDir dir;
  support::TempDir program;
  support::ManualClock clock;
  painter_test::TestCache cache{clock};
  CDataManager data{&cache};
  drawntest::RecordingWindow view;
  plat::ui::RecordingDC dc;
};

}  // namespace file_view_test
