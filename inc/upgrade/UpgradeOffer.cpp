/*
 * Keeps one offer for the whole process behind a mutex: a new one replaces the last, and a lookup
 * returns a copy only when the URL matches exactly.
 */
#include "upgrade/UpgradeOffer.h"

#include <mutex>

namespace {

struct Remembered {
  std::mutex lock;
  std::optional<UpgradeOffer> offer;
};

Remembered& TheOffer() {
  static Remembered remembered;
  return remembered;
}

}  // namespace

void UpgradeOffer::Remember(const UpgradeOffer& offer) {
  Remembered& r = TheOffer();
  std::lock_guard guard(r.lock);
  r.offer = offer;
}

std::optional<UpgradeOffer> UpgradeOffer::For(const std::wstring& url) {
  Remembered& r = TheOffer();
  std::lock_guard guard(r.lock);
  if (!r.offer || r.offer->url != url) return std::nullopt;
  return r.offer;
}
