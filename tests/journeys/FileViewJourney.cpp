/*
 * Drives the client's file view from the outside, with mouse and keys, and reads the outcome from
 * pictures of the screen. ShotWhen is the base of the waits: it takes shots until a test on the
 * picture holds, and the waits for a listing, a selection, rows or path segments differ only in
 * that test. Selecting by name types the beginning of the name and looks for the selection's fill
 * colour; opening an item and the tests' menu choices and drags start from the mark so found.
 * OpenFiles has to come first, as it sets main_, which the view, the address bar and the view
 * switch use unchecked.
 */
#include "FileViewJourney.h"

namespace journey {

void FileViewJourney::TearDown() {
  if (HasFailure() && !IsSkipped()) {
    std::cerr << "the cloud's tree:\n";
    for (const auto& [path, entry] : DemoCloud().Tree()) std::cerr << "  " << path << (entry.folder ? "/" : "") << '\n';
  }
  Journey::TearDown();
}

void FileViewJourney::OpenFiles() {
  main_ = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main_) << "the main window did not open";
  ASSERT_TRUE(WaitForListing("root")) << "the root folder was not listed";
}

Rect FileViewJourney::View() const {
  const std::optional<Rect> view = FileView(*main_);
  return view ? *view : Rect{};
}

// The close button's place comes from the skin form and is added to each pop-up's own position; if
// the form yields none, the pop-ups stay open.
void FileViewJourney::DismissPushes() {
  const std::optional<Rect> close = FormElement("UISkin", "AdDUI", "CloseBtn");
  for (const WindowBox& push : Screen().Windows("^Tessaly消息$")) {
    if (close) Screen().Click(push.x + close->CenterX(), push.y + close->CenterY());
  }
}

// Returns the path of the shot that passed the test, or an empty string once the time is up, which
// is what callers check. A shot that could not be taken counts as not yet passed.
std::string FileViewJourney::ShotWhen(const std::string& step, const std::function<bool(const ScreenPicture&)>& test,
                                      std::chrono::milliseconds bound) {
  std::string held;
  WaitUntil(
      [&] {
        DismissPushes();
        const std::string path = Shot(step);
        if (path.empty() || !test(ScreenPicture(path))) return false;
        held = path;
        return true;
      },
      bound);
  return held;
}

bool FileViewJourney::WaitForListing(const std::string& step) {
  return !ShotWhen(step, [this](const ScreenPicture& picture) {
            return picture.Share(View(), DarkerThan(200)) > 0.01;
          }).empty();
}

void FileViewJourney::TypeToFind(const std::string& beginning) {
  constexpr auto kTaken = 10s;
  const Rect view = View();
  const int x = view.right - 30;  // above the horizontal scroll bar
  const int y = view.bottom - 24;
  const std::optional<Rect> before = SelectionMark(ScreenPicture(Shot("probe")));
  // A push pop-up that came meanwhile would cover the corner and take the click. An item
  // selected already under the corner shows no change: the name is typed anyway.
  RepeatUntil(
      [&] {
        DismissPushes();
        Screen().Click(x, y);
      },
      [&] {
        // No mark, or one in another place, shows that the click was taken; with nothing selected
        // beforehand the first look can pass at once.
        const std::optional<Rect> now = SelectionMark(ScreenPicture(Shot("probe")));
        return !now || now != before;
      },
      5s, kTaken);
  Screen().Type(beginning);
}

std::optional<Rect> FileViewJourney::SelectionMark(const ScreenPicture& picture) const {
  return picture.Block(View(), Near(kSelectedFill, 4), 20);
}

// The test itself sets the mark, so after a timeout it is empty.
std::optional<Rect> FileViewJourney::WaitForSelection(const std::string& step, std::chrono::milliseconds bound) {
  std::optional<Rect> mark;
  ShotWhen(
      step,
      [&](const ScreenPicture& picture) {
        mark = SelectionMark(picture);
        return mark.has_value();
      },
      bound);
  return mark;
}

// Each round clicks and types afresh, so input that selected nothing within 10 seconds is given
// again.
std::optional<Rect> FileViewJourney::SelectByName(const std::string& beginning, const std::string& step) {
  std::optional<Rect> mark;
  WaitUntil([&] {
    TypeToFind(beginning);
    mark = WaitForSelection(step, 10s);
    return mark.has_value();
  });
  return mark;
}

// True means that the double click or Enter was sent, not that the item opened; callers wait for
// the path or the listing afterwards.
bool FileViewJourney::OpenItem(const std::string& beginning, const std::string& step, bool byEnter) {
  const std::optional<Rect> mark = SelectByName(beginning, step + "-selected");
  if (!mark) return false;
  if (byEnter) {
    Screen().Key({"Return"});
  } else {
    Screen().DoubleClick(mark->CenterX(), mark->CenterY());
  }
  return true;
}

int FileViewJourney::ListedRows(const ScreenPicture& picture) const {
  constexpr int kHeader = 40;  // the header's row of column names
  constexpr int kGap = 8;      // between the text lines of two rows there is more
  const Rect view = View();
  const Rect names{view.left + 30, view.top + kHeader, view.left + 280, view.bottom};
  int rows = 0;
  int last = -kGap - 1;
  for (int y : picture.RowsWith(names, DarkerThan(110), 2)) {
    if (y - last > kGap) ++rows;
    last = y;
  }
  return rows;
}

std::string FileViewJourney::WaitForRows(const std::string& step, int count, std::chrono::milliseconds bound) {
  return ShotWhen(
      step, [&](const ScreenPicture& picture) { return ListedRows(picture) == count; }, bound);
}

std::vector<FileViewJourney::Segment> FileViewJourney::AddressSegments(const ScreenPicture& picture) const {
  constexpr int kGap = 12;  // between a segment's words there is less
  const std::optional<Rect> bar = PageElement(*main_, "AddrEditCtrl");
  const std::optional<Rect> categoryArrow = PageElement(*main_, "ArrowRightRadio");
  std::vector<Segment> segments;
  if (!bar || !categoryArrow) return segments;
  const Rect area{categoryArrow->right + 4, bar->top + 2, bar->right - 2, bar->bottom - 2};
  const ColourTest text = DarkerThan(110);
  // Lets the first dark column open a segment, even at x = 0 (0 + 13 > 12), so segments.back()
  // below has an element.
  int last = -kGap - 1;
  for (int x = area.left; x < area.right; ++x) {
    if (!picture.Bounds({x, area.top, x + 1, area.bottom}, text)) continue;
    if (x - last > kGap) segments.push_back({{x, area.top, x + 1, area.bottom}, std::nullopt});
    segments.back().text.right = x + 1;
    last = x;
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const int right = i + 1 < segments.size() ? segments[i + 1].text.left : area.right;
    // The arrow is sought between this text's end and the next text, or the bar's end. Its grey,
    // 0x8C (140), is lighter than the text limit of 110, which keeps it out of the scan above.
    segments[i].arrow =
        picture.Bounds({segments[i].text.right + 1, area.top, right, area.bottom}, Near({0x8C, 0x8C, 0x8C}, 40));
  }
  return segments;
}

std::string FileViewJourney::WaitForSegments(const std::string& step, std::size_t count) {
  return ShotWhen(step, [&](const ScreenPicture& picture) { return AddressSegments(picture).size() == count; });
}

void FileViewJourney::SwitchView() { ClickElement(PageElement(*main_, "ViewChangeBtn")); }

bool FileViewJourney::ChooseFromContextMenu(int x, int y, const std::string& menuName, const std::string& text,
                                            const std::vector<std::string>& hidden, const std::string& step,
                                            const std::string& skinFolder) {
  const std::optional<int> entry = MenuEntry(skinFolder, menuName, text, hidden);
  if (!entry) return false;
  const auto menu = Screen().OpenNewWindow([&] { Screen().RightClick(x, y); },
                                           [&](const WindowBox& w) { return w.height > 20 && w.Touches(x, y); });
  if (!menu) return false;
  // The first Down lands on the first entry, so entry 0 takes one press and entry 2 three; a wrong
  // hidden list would shift the choice.
  Screen().Key(std::vector<std::string>(static_cast<std::size_t>(*entry) + 1, "Down"));
  Shot(step);
  Screen().Key({"Return"});
  return true;
}

}  // namespace journey
