// The fixture of the file-view journeys: the demo account signed in on the file-manager
// page, and the steps users take there, found by what the screen shows (the selection's
// mark, the menus that come up), never by the client's internals.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Journey.h"
#include "ScreenPicture.h"

namespace journey {

// The mark of a selected item, a tile's or a row's (the skin's "IconMouseSelected" and
// "DetailMouseSelected" pictures).
inline constexpr Rgb kSelectedFill{0xEA, 0xDD, 0xF5};
inline constexpr Rgb kWhite{0xFF, 0xFF, 0xFF};

class FileViewJourney : public Journey {
 protected:
  // On a failure the cloud's tree goes to the output beside the client's.
  void TearDown() override;
  // Signs the demo account in by typing and waits until the root folder is listed.
  void OpenFiles();
  const WindowBox& Main() const { return *main_; }
  // The file view's rectangle on the screen (a derived journey may show another view).
  virtual Rect View() const;

  // Closes the push pop-ups that came up (a minute after the sign-in, over the view's
  // corner), as a user closes them to see the view.
  void DismissPushes();
  // Screenshots of step until test holds for one (within bound); its picture's path, ""
  // when it never held.
  std::string ShotWhen(const std::string& step, const std::function<bool(const ScreenPicture&)>& test,
                       std::chrono::milliseconds bound = 60s);
  // True once the view shows more than its background (a listing, a picture).
  bool WaitForListing(const std::string& step);

  // Clicks the view's lower right corner (empty but in long lists) and types the name's
  // beginning; the view selects the first item that begins so. The click is repeated until
  // the view shows it took it (the selection gone or moved), so that the name is not typed
  // into a view still busy and the old selection not taken for the found item.
  void TypeToFind(const std::string& beginning);
  // The mark of the selected item in the picture's view; nothing when none is selected.
  std::optional<Rect> SelectionMark(const ScreenPicture& picture) const;
  // The mark of the selected item in the view, once there is one; its screenshot is step.
  std::optional<Rect> WaitForSelection(const std::string& step, std::chrono::milliseconds bound = 60s);
  // Types the name's beginning until the view marks an item (a view that is loading again
  // after an edit lets the typing pass); the mark.
  std::optional<Rect> SelectByName(const std::string& beginning, const std::string& step);
  // Selects the item by its name's beginning and double-clicks it (a folder opens); with
  // byEnter, presses Enter instead.
  bool OpenItem(const std::string& beginning, const std::string& step, bool byEnter = false);

  // The rows the detail list shows: lines of text in its name column below the header.
  int ListedRows(const ScreenPicture& picture) const;
  // Screenshots of step until the detail list shows count rows; its picture's path, ""
  // when it never did.
  std::string WaitForRows(const std::string& step, int count, std::chrono::milliseconds bound = 60s);

  // The address bar's path as shown: for each segment, its text and its arrow on the
  // screen (the text's dark columns, the arrow's grey ones after it).
  struct Segment {
    Rect text;
    std::optional<Rect> arrow;
  };
  std::vector<Segment> AddressSegments(const ScreenPicture& picture) const;
  // Screenshots of step until the path shows count segments; its picture's path, "" when
  // it never did.
  std::string WaitForSegments(const std::string& step, std::size_t count);

  // The tool bar's "视图" switches the icon grid and the detail list.
  void SwitchView();
  // Right-clicks (x, y) and picks, by the keyboard, the entry of this text from the menu
  // that comes up: the shipped menu menuName of skinFolder without the entries (by text) the
  // client hides in that state. False when no menu came or it has no such entry.
  bool ChooseFromContextMenu(int x, int y, const std::string& menuName, const std::string& text,
                             const std::vector<std::string>& hidden, const std::string& step,
                             const std::string& skinFolder = "DocSkin");

 private:
  std::optional<WindowBox> main_;
};

}  // namespace journey
