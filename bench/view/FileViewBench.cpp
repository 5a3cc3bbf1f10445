// Times painting of the file-manager's file view with many items: the detail list and the
// icon grid of CViewControl, the view window rendered whole (its buffer filled, painter,
// bars) into a buffer of the client size, scrolled to the top, the middle and the end of
// the list; then Qt's QListView in list and icon mode over a QStandardItemModel of the same
// names and pictures on the same item pitches, rendered into an image of the same size, in
// the same run. Also the painter alone, the first show of the detail list (each side from a
// window never shown: the mode set, the window shown, its first frame; the font's glyphs
// made and both images the frames go to filled before either), the layout when a view kind
// is shown again from the other, select-all and a sort by name with the frame after it;
// then the detail list's frame in folders of 1,000 to 1,000,000 items beside QListView's,
// so that a cost growing with the folder shows. Prints min / median / max of each side and
// the ratio of the medians; the sides take turns frame by frame, so that both meet the same
// load.
//
//   bench_file_view [--items=N] [--frames=N] [--width=N] [--height=N]
//   (defaults 100,000 items, 50 frames per measurement, 1280 x 800). Runs on the offscreen
//   platform with a font DPI of 96, as the UI tests do.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BenchItems.h"
#include "BenchOptions.h"
#include "OwnView.h"
#include "QtView.h"
#include "Spread.h"
#include "plat/ui/Application.h"
#include "plat/ui/Font.h"

namespace {

constexpr int kFolderSizes[] = {1000, 10000, 100000, 1000000};

struct Size {
  int width;
  int height;
};

double OnceMs(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return bench::SecondsSince(start) * 1000;
}

bench::Spread Once(const std::function<void()>& work) {
  const double ms = OnceMs(work);
  return {ms, ms, ms};
}

// Milliseconds of work, frames times.
bench::Spread Times(int frames, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) times.push_back(OnceMs(work));
  return bench::SpreadOf(std::move(times));
}

// One side's work, untimed preparation first.
struct Step {
  std::function<void()> prepare;
  std::function<void()> work;
};

// Both sides' work, taking turns frame by frame so that both meet the same load.
std::pair<bench::Spread, bench::Spread> Paired(int frames, const Step& ours, const Step& theirs) {
  std::vector<double> own;
  std::vector<double> qt;
  for (int i = 0; i < frames; ++i) {
    ours.prepare();
    own.push_back(OnceMs(ours.work));
    theirs.prepare();
    qt.push_back(OnceMs(theirs.work));
  }
  return {bench::SpreadOf(std::move(own)), bench::SpreadOf(std::move(qt))};
}

std::pair<bench::Spread, bench::Spread> Paired(int frames, const std::function<void()>& ours,
                                               const std::function<void()>& theirs) {
  const auto nothing = [] {};
  return Paired(frames, Step{nothing, ours}, Step{nothing, theirs});
}

void PrintRow(const std::string& what, const bench::Spread& ours, const bench::Spread& qt) {
  std::printf("  %-40s %-27s %-27s ratio %6.2f\n", what.c_str(), (bench::SpreadText(ours, 3) + " ms").c_str(),
              (bench::SpreadText(qt, 3) + " ms").c_str(), qt.median > 0 ? ours.median / qt.median : 0.0);
}

void PrintRow(const std::string& what, const std::pair<bench::Spread, bench::Spread>& sides) {
  PrintRow(what, sides.first, sides.second);
}

// The frames of one view kind at each place, the view and the painter alone.
void PaintPlaces(OwnView& own, QtView& qt, int frames) {
  for (ScrollPlace place : kScrollPlaces) {
    own.ScrollTo(place);
    qt.ScrollTo(place);
    own.Frame();
    qt.Frame();
    const auto sides = Paired(
        frames, [&] { own.Frame(); }, [&] { qt.Frame(); });
    const bench::Spread painter = Times(frames, [&] { own.PainterFrame(); });
    char label[64];
    std::snprintf(label, sizeof label, "frame at the %s (painter %.2f)", PlaceName(place), painter.median);
    PrintRow(label, sides);
  }
}

// Select-all from nothing selected.
template <typename View>
Step SelectAll(View& view) {
  return {[&view] { view.ClearSelection(); }, [&view] { view.SelectAll(); }};
}

template <typename View>
bench::Spread SortAndFrame(View& view, bool descending) {
  return Once([&] {
    view.SortByName(descending);
    view.Frame();
  });
}

void SelectAndSort(OwnView& own, QtView& qt, int frames) {
  PrintRow("select all", Paired(frames, SelectAll(own), SelectAll(qt)));
  own.ScrollTo(ScrollPlace::kMiddle);
  qt.ScrollTo(ScrollPlace::kMiddle);
  PrintRow("frame at the middle, all selected", Paired(
                                                    frames, [&] { own.Frame(); }, [&] { qt.Frame(); }));
  own.ClearSelection();
  qt.ClearSelection();
  PrintRow("sort by name and a frame", SortAndFrame(own, false), SortAndFrame(qt, false));
  PrintRow("sort descending and a frame", SortAndFrame(own, true), SortAndFrame(qt, true));
}

// Both views draw in one font, whose glyphs are made the first time they are drawn: they
// are drawn once before either view is shown, so that neither first show pays for the
// other's.
void LoadGlyphs(const QFont& font) {
  QImage scratch(1600, 100, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&scratch);
  painter.setFont(font);
  painter.drawText(0, 50, QString::fromStdWString(BenchTexts()));
}

// Both views over the same items, each made hidden; false when ours could not be made.
bool CompareViews(int count, Size size, int frames, const QFont& font) {
  const std::vector<BenchItem> items = MakeBenchItems(count);
  OwnView own(items, size.width, size.height);
  if (!own.Ready()) return false;
  QtView qt(items, size.width, size.height, font);
  LoadGlyphs(font);

  std::printf("detail list (QListView in list mode):\n");
  const double firstList = OnceMs([&] {
    own.Switch(CViewControl::kPainterList);
    own.Show();
    own.Frame();
  });
  const int rowHeight = own.ItemHeight();
  const double qtFirst = OnceMs([&] {
    qt.ShowList(rowHeight);
    qt.Show();
    qt.Frame();
  });
  PrintRow("first show (mode, show, first frame)", {firstList, firstList, firstList}, {qtFirst, qtFirst, qtFirst});
  const auto ownList = [&] { own.Switch(CViewControl::kPainterList); };
  const auto ownIcons = [&] { own.Switch(CViewControl::kPainterIcon); };
  const auto qtList = [&] { qt.ShowList(rowHeight); };
  ownIcons();
  const int columnPitch = own.ColumnPitch();
  const int rowPitch = own.RowPitch();
  const auto qtIcons = [&] { qt.ShowIcons(columnPitch, rowPitch); };
  PrintRow("show again (from the icons)", Paired(frames, {ownIcons, ownList}, {qtIcons, qtList}));
  PaintPlaces(own, qt, frames);
  SelectAndSort(own, qt, frames);

  std::printf("icon grid (QListView in icon mode):\n");
  PrintRow("show again (from the list)", Paired(frames, {ownList, ownIcons}, {qtList, qtIcons}));
  PaintPlaces(own, qt, frames);
  SelectAndSort(own, qt, frames);
  return true;
}

// The detail list's frame at the middle of folders of growing size, each side over its own
// items, one folder at a time.
bool FramesByFolderSize(Size size, int frames, const QFont& font) {
  std::printf("detail list by folder size, frame at the middle (QListView in list mode):\n");
  for (int count : kFolderSizes) {
    const std::vector<BenchItem> items = MakeBenchItems(count);
    OwnView own(items, size.width, size.height);
    if (!own.Ready()) return false;
    own.Switch(CViewControl::kPainterList);
    own.Show();
    QtView qt(items, size.width, size.height, font);
    qt.Show();
    qt.ShowList(own.ItemHeight());
    own.ScrollTo(ScrollPlace::kMiddle);
    qt.ScrollTo(ScrollPlace::kMiddle);
    own.Frame();
    qt.Frame();
    PrintRow(std::to_string(count) + " items", Paired(
                                                   frames, [&] { own.Frame(); }, [&] { qt.Frame(); }));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = static_cast<int>(bench::TakeOption(argc, argv, "--items=", 100000));
  const int frames = static_cast<int>(std::max<std::int64_t>(bench::TakeOption(argc, argv, "--frames=", 50), 1));
  const Size size{static_cast<int>(bench::TakeOption(argc, argv, "--width=", 1280)),
                  static_cast<int>(bench::TakeOption(argc, argv, "--height=", 800))};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("QT_FONT_DPI", "96", 1);
  ::setenv("QT_SCALE_FACTOR", "1", 1);
  ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  plat::ui::Application app(argc, argv);
  const QFont font = plat::ui::Font(OwnView::kViewFace, OwnView::kViewFontHeight).ToQFont();

  std::ifstream load("/proc/loadavg");
  std::string loadLine;
  std::getline(load, loadLine);
  std::printf(
      "%d items, %d x %d, min / median / max of %d frames (ms), file view then QListView, ratio of the "
      "medians; load %s\n",
      count, size.width, size.height, frames, loadLine.c_str());
  if (!CompareViews(count, size, frames, font) || !FramesByFolderSize(size, frames, font)) {
    std::fprintf(stderr, "the file view could not be made\n");
    return 1;
  }
  return 0;
}
