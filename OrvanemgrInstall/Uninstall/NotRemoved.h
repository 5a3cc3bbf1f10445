#pragma once

#include <string>
#include <vector>

// Something an uninstall could not take away, and why; orvanemgr-uninstall lists them and
// ends with a failure code.
struct NotRemoved {
  std::string what;  // a path, or what a helper program should have removed
  std::string why;
};
using NotRemovedList = std::vector<NotRemoved>;

// One line for the user: "not removed: WHAT (WHY)".
std::string NotRemovedLine(const NotRemoved& left);
