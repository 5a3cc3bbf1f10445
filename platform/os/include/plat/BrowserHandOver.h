#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plat/Clock.h"
#include "plat/Export.h"
#include "plat/WinTypes.h"

namespace plat {

// Hands web addresses to the user's browser without putting them on any command line or
// in any environment, which every local user can read (an address of the service may hold
// the live token or a log-in ticket).
//
// The address goes into a page of its own: a file "page-<random>.html" of mode 0600, made
// anew (never through a link) in the private runtime folder (RuntimeDir). The page sends
// the browser on to the address at once (location.replace, and a refresh for a browser
// without scripts), so the service gets the very request it would get from the address.
// xdg-open gets only the page's path, as its one argument, without a shell. The page is
// removed lifeMs after it was handed over, or when the hand-over ends first (RemovePages,
// the destructor). Pages that a process left behind (it was killed) are removed once their
// time has passed by the next hand-over of the user and by the sweep of a start
// (RemoveRuntimeLeftovers).
class ORVANE_EXPORT BrowserHandOver {
 public:
  static constexpr DWORD kPageLifeMs = 60000;

  // The clock times the removal; it must outlive the object.
  explicit BrowserHandOver(Clock& clock, DWORD lifeMs = kPageLifeMs);
  // RemovePages.
  ~BrowserHandOver();
  BrowserHandOver(const BrowserHandOver&) = delete;
  BrowserHandOver& operator=(const BrowserHandOver&) = delete;

  // ERROR_SUCCESS once xdg-open was started (it is never our child). ERROR_INVALID_PARAMETER
  // for an address that is not http or https or holds a blank, a control character or a
  // NUL; ERROR_ACCESS_DENIED when there is no private runtime folder; the error of the
  // write when the page cannot be made; ERROR_FILE_NOT_FOUND when xdg-open is not in PATH
  // (the page is removed at once). Any thread.
  DWORD Open(const std::string& url);
  // Removes every page this hand-over made that is still there, whatever its time, and ends
  // the remover (bounded): for the end of the program. A later Open starts a new one.
  void RemovePages();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The process's hand-over (on the process clock, ProcessClock() when first used); never
// destroyed. Every opener of service pages goes through it.
ORVANE_EXPORT DWORD OpenInBrowser(const std::string& url);
// RemovePages of the process's hand-over; a program that opened pages calls it as it ends.
ORVANE_EXPORT void RemoveHandedOverPages();

}  // namespace plat
