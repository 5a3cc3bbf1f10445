// Times painting of the file-manager's file view with many items: the detail list and the
// icon grid of CViewControl, the view window rendered whole (back buffer, painter, bars)
// into a buffer of the client size, scrolled to the top, the middle and the end of the
// list; then Qt's QListView in list and icon mode over a QStandardItemModel of the same
// names and pictures on the same item pitches, rendered into an image of the same size, in
// the same run. Also the painter alone, the layout when the view is shown (the first time,
// and again from the other mode), select-all and a sort by name with the frame after it.
// Prints the medians and the ratios.
//
//   bench_file_view [--items=N] [--frames=N] [--width=N] [--height=N]
//   (defaults 100,000 items, 50 frames per measurement, 1280 x 800). Runs on the offscreen
//   platform with a font DPI of 96, as the UI tests do.
#include <QFont>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "BenchItems.h"
#include "BenchOptions.h"
#include "OwnView.h"
#include "QtView.h"
#include "plat/ui/Application.h"
#include "plat/ui/Font.h"

namespace {

double OnceMs(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return bench::SecondsSince(start) * 1000;
}

// Milliseconds of work after prepare (not timed), the median of frames times.
double PreparedMs(int frames, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < frames; ++i) {
    prepare();
    times.push_back(OnceMs(work));
  }
  std::sort(times.begin(), times.end());
  return times.empty() ? 0 : times[times.size() / 2];
}

double MedianMs(int frames, const std::function<void()>& work) {
  return PreparedMs(
      frames, [] {}, work);
}

void PrintRow(const char* what, double ours, double qt) {
  std::printf("  %-34s %9.3f ms  %9.3f ms  ratio %6.2f\n", what, ours, qt, qt > 0 ? ours / qt : 0.0);
}

// The frames of one view kind at each place, the view and the painter alone.
void PaintPlaces(OwnView& own, QtView& qt, int frames) {
  for (ScrollPlace place : kScrollPlaces) {
    own.ScrollTo(place);
    qt.ScrollTo(place);
    own.Frame();
    qt.Frame();
    const double ours = MedianMs(frames, [&] { own.Frame(); });
    const double theirs = MedianMs(frames, [&] { qt.Frame(); });
    const double painter = MedianMs(frames, [&] { own.PainterFrame(); });
    char label[64];
    std::snprintf(label, sizeof label, "frame at the %s (painter %.2f)", PlaceName(place), painter);
    PrintRow(label, ours, theirs);
  }
}

// Select-all from nothing selected.
template <typename View>
double SelectAllMs(View& view, int frames) {
  return PreparedMs(
      frames, [&] { view.ClearSelection(); }, [&] { view.SelectAll(); });
}

template <typename View>
double SortAndFrameMs(View& view, bool descending) {
  return OnceMs([&] {
    view.SortByName(descending);
    view.Frame();
  });
}

void SelectAndSort(OwnView& own, QtView& qt, int frames) {
  PrintRow("select all", SelectAllMs(own, frames), SelectAllMs(qt, frames));
  own.ScrollTo(ScrollPlace::kMiddle);
  qt.ScrollTo(ScrollPlace::kMiddle);
  PrintRow("frame at the middle, all selected", MedianMs(frames, [&] { own.Frame(); }),
           MedianMs(frames, [&] { qt.Frame(); }));
  own.ClearSelection();
  qt.ClearSelection();
  PrintRow("sort by name and a frame", SortAndFrameMs(own, false), SortAndFrameMs(qt, false));
  PrintRow("sort descending and a frame", SortAndFrameMs(own, true), SortAndFrameMs(qt, true));
}

}  // namespace

int main(int argc, char** argv) {
  const int count = static_cast<int>(bench::TakeOption(argc, argv, "--items=", 100000));
  const int frames = static_cast<int>(std::max<std::int64_t>(bench::TakeOption(argc, argv, "--frames=", 50), 1));
  const int width = static_cast<int>(bench::TakeOption(argc, argv, "--width=", 1280));
  const int height = static_cast<int>(bench::TakeOption(argc, argv, "--height=", 800));
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("QT_FONT_DPI", "96", 1);
  ::setenv("QT_SCALE_FACTOR", "1", 1);
  ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  plat::ui::Application app(argc, argv);

  const std::vector<BenchItem> items = MakeBenchItems(count);
  OwnView own(items, width, height);
  if (!own.Ready()) {
    std::fprintf(stderr, "the file view could not be made\n");
    return 1;
  }
  QtView qt(items, width, height, plat::ui::Font(OwnView::kViewFace, OwnView::kViewFontHeight).ToQFont());
  std::printf("%d items, %d x %d, median of %d frames; file view, then QListView\n", count, width, height, frames);

  std::printf("detail list (QListView in list mode):\n");
  const double firstList = OnceMs([&] { own.Switch(CViewControl::kPainterList); });
  const int rowHeight = own.ItemHeight();
  const auto qtList = [&] { qt.ShowList(rowHeight); };
  PrintRow("first show", firstList, OnceMs(qtList));
  const auto ownList = [&] { own.Switch(CViewControl::kPainterList); };
  const auto ownIcons = [&] { own.Switch(CViewControl::kPainterIcon); };
  ownIcons();
  const int columnPitch = own.ColumnPitch();
  const int rowPitch = own.RowPitch();
  const auto qtIcons = [&] { qt.ShowIcons(columnPitch, rowPitch); };
  PrintRow("show again (from the icons)", PreparedMs(frames, ownIcons, ownList), PreparedMs(frames, qtIcons, qtList));
  PaintPlaces(own, qt, frames);
  SelectAndSort(own, qt, frames);

  std::printf("icon grid (QListView in icon mode):\n");
  PrintRow("show again (from the list)", PreparedMs(frames, ownList, ownIcons), PreparedMs(frames, qtList, qtIcons));
  PaintPlaces(own, qt, frames);
  SelectAndSort(own, qt, frames);
  return 0;
}
