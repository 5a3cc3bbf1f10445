#pragma once

// The sort of the share view per tab: type (a sort key), state (1 descending), header mark
// (1 ascending, 2 descending, 0 none) and a spare value passed through. Types: 0 name, 1
// size, 2 update time, 4 sharer name and 9 share time (received root only), 8 the sent
// tab's form of 9. The received root sorts by share time, newest first, at the start.
struct ShareSort {
  int type = 2;
  int state = 1;
  int mark = 2;
  int extra = 0;
  bool operator==(const ShareSort&) const = default;
};

inline constexpr int kShareSortName = 0;
inline constexpr int kShareSortTime = 2;
inline constexpr int kShareSortSharer = 4;
inline constexpr int kShareSortSentTime = 8;
inline constexpr int kShareSortShareTime = 9;

// The current sort and the one saved for each tab, carried across tab switches. No window,
// no cache: the view applies what these answer.
class ShareSorts {
 public:
  // The sort in force becomes the shown tab's, then the other tab's saved sort follows it.
  void Set(int tab, const ShareSort& sort);
  // The shown tab's saved sort becomes the current one.
  const ShareSort& Restore(int tab);
  // The current sort translated for the tab and place: received root 2 → 9; below it 9 → 2
  // and 4 → 0; sent tab 9 → 2 and a sharer sort gives way to the sent tab's saved sort.
  const ShareSort& ForPlace(bool receivedTab, bool atRoot);

  const ShareSort& Current() const { return current_; }
  const ShareSort& Saved(int tab) const { return tab == 0 ? received_ : sent_; }
  // The sort key the cache sorts by: the sent tab's 8 is the update time.
  static int CacheKey(int type) { return type == kShareSortSentTime ? kShareSortTime : type; }

 private:
  ShareSort current_{};
  ShareSort sent_{};
  ShareSort received_{kShareSortShareTime, 1, 2, 0};
};
