/*
 * Keeps the current sort usable in whichever tab and place is shown by swapping sort types that
 * one place has and another lacks. Set fills both saved sorts, while ForPlace rewrites the current
 * one alone.
 */
#include "ShareView/ShareSorts.h"

namespace {

ShareSort WithType(ShareSort sort, int from, int to) {
  if (sort.type == from) sort.type = to;
  return sort;
}

}  // namespace

void ShareSorts::Set(int tab, const ShareSort& sort) {
  current_ = sort;
  if (tab == 0) {
    received_ = sort;
    // A received sort {9, 1, 2, 0} is saved here as {8, 1, 2, 0}.
    sent_ = WithType(WithType(sort, kShareSortShareTime, kShareSortSentTime), kShareSortSharer, kShareSortName);
  } else {
    sent_ = sort;
    received_ = WithType(sort, kShareSortTime, kShareSortShareTime);
  }
}

const ShareSort& ShareSorts::Restore(int tab) {
  current_ = Saved(tab);
  return current_;
}

const ShareSort& ShareSorts::ForPlace(bool receivedTab, bool atRoot) {
  if (receivedTab && atRoot) {
    current_ = WithType(current_, kShareSortTime, kShareSortShareTime);
  } else if (receivedTab) {
    current_ = WithType(WithType(current_, kShareSortShareTime, kShareSortTime), kShareSortSharer, kShareSortName);
  } else {
    current_ = WithType(current_, kShareSortShareTime, kShareSortTime);
    // Replaces the whole sort, direction and mark included.
    if (current_.type == kShareSortSharer) current_ = sent_;
  }
  return current_;
}
