/*
 * Joins what stayed and why into one line of text.
 */
#include "Uninstall/NotRemoved.h"

std::string NotRemovedLine(const NotRemoved& left) { return "not removed: " + left.what + " (" + left.why + ")"; }
