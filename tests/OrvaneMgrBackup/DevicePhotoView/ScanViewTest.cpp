#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "DevicePhotoView/CScanView.h"
#include "DrawnTestSupport.h"
#include "ExternDeviceItem/ExternMessage.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "support/TempHome.h"

namespace {

using plat::ui::RGB;

// The photo view in a window of the dialog's size, 559 x 331 pixels as the photo backup
// dialog places it, over photos whose bytes come from pictures made for the test.
class ScanViewTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.Make({100, 100, 700, 560}));
    const plat::ui::COLORREF colours[] = {RGB(220, 60, 60), RGB(60, 160, 60), RGB(60, 90, 220), RGB(230, 170, 30)};
    for (int i = 0; i < 4; ++i) {
      const std::string path = dir.File("photo" + std::to_string(i) + ".png");
      drawntest::WriteSolidImage(path, 160, 120, colours[i]);
      pictures.push_back(support::ReadFile(path));
    }
  }
  void TearDown() override {
    view.reset();
    parent.DestroyWindow();
    drawntest::DrawnTest::TearDown();
  }
  // A view of count photos (llSeq 1 to count, photo i's bytes the i % 4th picture).
  void MakeView(int count, std::int64_t size = 0) {
    files.resize(count);
    for (int i = 0; i < count; ++i) {
      files[i].llSeq = i + 1;
      files[i].strName = L"IMG_" + std::to_wstring(i) + L".png";
      files[i].llSize = size != 0 ? size : static_cast<std::int64_t>(pictures[i % 4].size());
    }
    view = std::make_unique<CScanView>(
        [this](tagDeviceFile* file, std::uint64_t* bytes, std::uint8_t* buffer) {
          std::lock_guard<std::mutex> hold(lock);
          asked.push_back(file->llSeq);
          const std::string& picture = pictures[(file->llSeq - 1) % 4];
          *bytes = std::min<std::uint64_t>(*bytes, picture.size());
          std::copy(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(*bytes), buffer);
          return true;
        },
        plat::FromUtf8(plat::JoinPath(plat::ProgramDir(), "images/MyDocImg")));
    ASSERT_TRUE(view->Create(parent.GetSafeHwnd(), {18, 105, 577, 436}));
    view->StartLoading();
    for (tagDeviceFile& file : files) view->AddFile(&file);
    view->Reverse();
    view->Relayout();
  }
  plat::POINT CellCentre(int index) const {
    return {10 + (index % 5) * 107 + 50, 10 + (index / 5) * 107 + 50};
  }
  std::vector<std::int64_t> Asked() {
    std::lock_guard<std::mutex> hold(lock);
    return asked;
  }

  support::TempDir dir;
  drawntest::RecordingWindow parent;
  std::vector<std::string> pictures;
  std::vector<tagDeviceFile> files;
  std::unique_ptr<CScanView> view;
  std::mutex lock;
  std::vector<std::int64_t> asked;
};

// Ten photos fit in five columns and two rows without a bar; the eleventh adds it. The
// thumbnails come in the background and are drawn; the screenshot shows the grid.
TEST_F(ScanViewTest, GridAndThumbnails) {
  MakeView(10);
  EXPECT_FALSE(view->ScrollBarShown());
  ASSERT_TRUE(drawntest::PumpUntil([&] { return Asked().size() == 10; }));
  plat::ui::BufferDC shot(1, 1);
  ASSERT_TRUE(drawntest::PumpUntil([&] {
    plat::ui::RenderWindow(view->GetSafeHwnd(), shot);
    return drawntest::Near(shot.GetPixel(CellCentre(0).x, CellCentre(0).y), RGB(60, 160, 60), 8);  // llSeq 10
  }));
  EXPECT_TRUE(plat::ui::SaveWindowPng(view->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/device-photo-view.png"));
  view.reset();
  asked.clear();
  MakeView(11);
  EXPECT_TRUE(view->ScrollBarShown());
}

// A press ticks and unticks a photo, its file follows and the dialog hears of it; after the
// choosing ended unticked photos are gone and a press changes nothing.
TEST_F(ScanViewTest, PressTogglesUntilTheChoosingEnds) {
  MakeView(6);
  const plat::HWND hwnd = view->GetSafeHwnd();
  const plat::POINT at = CellCentre(0);  // the last file found comes first
  plat::SendMessage(hwnd, plat::WM_LBUTTONDOWN, 0, plat::ui::MAKELPARAM(at.x, at.y));
  plat::SendMessage(hwnd, plat::WM_LBUTTONUP, 0, plat::ui::MAKELPARAM(at.x, at.y));
  EXPECT_EQ(files[5].bSelected, 0);
  EXPECT_EQ(view->CountSelected(), 5);
  drawntest::PumpPosted();
  EXPECT_EQ(parent.Of(WM_SCAN_SELECTION_CHANGED).size(), 1u);
  view->DropUnselected();
  EXPECT_EQ(view->ItemCount(), 5);
  plat::SendMessage(hwnd, plat::WM_LBUTTONDOWN, 0, plat::ui::MAKELPARAM(at.x, at.y));
  EXPECT_EQ(view->CountSelected(), 5);
  std::int64_t size = -1;
  EXPECT_FALSE(view->RemoveFile(6, &size));  // dropped already
  EXPECT_EQ(size, -1);
  EXPECT_TRUE(view->RemoveFile(1, &size));
  EXPECT_EQ(size, files[0].llSize);
  EXPECT_EQ(view->ItemCount(), 4);
}

// Removing photos while scrolled to the bottom pulls the offset into the shorter range; once
// the rest fits the bar goes and the offset is 0.
TEST_F(ScanViewTest, RemovalPullsTheOffsetBack) {
  MakeView(30);
  plat::SendMessage(view->GetSafeHwnd(), WM_DUI_VSCROLL, DUI_SB_THUMBPOSITION, 10000);
  const int bottom = view->ScrollOffset();
  EXPECT_EQ(bottom, 6 * 107 + 20 - 7 - 331);
  std::int64_t size = 0;
  for (int key = 30; key > 20; --key) ASSERT_TRUE(view->RemoveFile(key, &size));
  EXPECT_EQ(view->ScrollOffset(), 4 * 107 + 20 - 7 - 331);
  for (int key = 20; key > 10; --key) ASSERT_TRUE(view->RemoveFile(key, &size));
  EXPECT_FALSE(view->ScrollBarShown());
  EXPECT_EQ(view->ScrollOffset(), 0);
}

// Photos of 1 byte to 20 MiB are read for a thumbnail; larger ones keep the default picture.
TEST_F(ScanViewTest, LargePhotosAreNotRead) {
  for (const std::int64_t size : {ScanThumbnails::kMaxBytes, ScanThumbnails::kMaxBytes + 1}) {
    SCOPED_TRACE(size);
    asked.clear();
    MakeView(1, size);
    drawntest::PumpUntil([&] { return !Asked().empty(); }, 1500);
    EXPECT_EQ(Asked().size(), size <= ScanThumbnails::kMaxBytes ? 1u : 0u);
    view.reset();
  }
}

// A thumbnail is the picture's centred square scaled onto 100 x 100, or a small picture
// unscaled in the middle.
TEST_F(ScanViewTest, ThumbnailShapes) {
  plat::ui::BufferDC wide(150, 50, plat::ui::Color::FromRgb(RGB(0, 0, 255)));
  wide.FillSolidRect({50, 0, 100, 50}, RGB(255, 0, 0));
  const std::string widePath = dir.File("wide.png");
  ASSERT_TRUE(wide.SavePng(widePath));
  plat::ui::Image image;
  ASSERT_TRUE(image.Load(widePath));
  auto thumbnail = ScanThumbnails::MakeThumbnail(image);
  EXPECT_TRUE(drawntest::Near(thumbnail->GetPixel(2, 2), RGB(255, 0, 0), 8));
  EXPECT_TRUE(drawntest::Near(thumbnail->GetPixel(97, 97), RGB(255, 0, 0), 8));
  image = drawntest::SolidImage(40, 30, RGB(0, 200, 0));
  thumbnail = ScanThumbnails::MakeThumbnail(image);
  EXPECT_TRUE(drawntest::Near(thumbnail->GetPixel(30, 35), RGB(0, 200, 0)));
  EXPECT_EQ(thumbnail->GetPixel(29, 35).a, 0);
  EXPECT_EQ(thumbnail->GetPixel(70, 65).a, 0);
}

}  // namespace
