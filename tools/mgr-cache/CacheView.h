#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Cache/CacheItem.h"
#include "plat/WinTypes.h"

class CCacheManager;
class CFolderGetter;
struct CacheChangeInfo;

// A folder as the view was shown it: its row's name path and id path, and copies of the
// items of the display list, in its order.
struct ShownFolder {
  std::wstring namePath;
  std::wstring path;
  CacheItemList items;
};

// The tool's file view: a window of the calling thread that the cache notifies and answers,
// as the file manager's view is. It asks through the folder getter, reads the display list
// when the cache posts that it changed, and frees every record the cache's messages carry.
// Its waits run the thread's message loop, bounded. The cache must outlive it.
class CacheView {
 public:
  explicit CacheView(CCacheManager& cache);
  ~CacheView();
  CacheView(const CacheView&) = delete;
  CacheView& operator=(const CacheView&) = delete;

  plat::HWND Handle() const { return window_; }

  // Asks for the folder and waits until the list shown of it has settled: the rows Cache.db
  // holds with the service's listing merged in. False on time-out, when nothing was shown
  // or when the cache has no row of the folder.
  bool ShowFolder(const std::wstring& id, ShownFolder* shown);
  // Asks for a search of the names in Cache.db and waits for its last batch.
  bool Search(const std::wstring& word, ShownFolder* found);
  // Waits for the answer of an edit (a message of CacheEditMessages.h); its status.
  bool WaitAnswer(plat::UINT message, int* status);

 private:
  // The change the view waits for: lists of that style and id (the last one is kept), the
  // last of its request when final. Changes posted before the request are passed over:
  // they are handled before the marker the request posts.
  struct Awaited {
    int style = 0;
    std::wstring id;
    bool final = false;
    bool current = false;  // the marker was handled
    bool arrived = false;
    bool gone = false;  // the cache found no row of the folder
    ShownFolder shown;
  };

  plat::LRESULT Procedure(plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l);
  void OnChange(const CacheChangeInfo& info);
  void FreeRecord(plat::UINT message, plat::LPARAM l);
  // Raises the request and runs the loop until the changes posted before it were handled.
  void Ask(Awaited awaited, int (CFolderGetter::*ask)(const std::wstring&));
  // Runs the loop until the view's own marker, posted now, was handled.
  void Drain();
  // Runs the loop until done() or the time-out; then hands the last list over when one came.
  bool Finish(const std::function<bool()>& done, ShownFolder* shown);
  // The folder's listing is merged and every change it made was posted to the view.
  bool Settled(const std::wstring& id);

  CCacheManager& cache_;
  CFolderGetter& getter_;
  plat::HWND window_ = nullptr;
  Awaited awaited_;
  bool awaiting_ = false;
  int markers_ = 0;  // markers handled
  std::vector<std::pair<plat::UINT, int>> answers_;  // edit answers not yet taken: message, status
};
