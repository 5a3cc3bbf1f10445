/*
 * Moves the keyboard focus between the stops of a dialog's focus surfaces and passes key presses
 * to the focused one. Both entry points walk the widget tree afresh, so surfaces may come and go
 * between calls. MoveFocus then sorts the stops by position and steps round that list;
 * PressFocused needs no order.
 */
#include "TabOrder.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "plat/ui/FocusSurface.h"

namespace plat::ui {

FocusSurface::~FocusSurface() = default;

namespace taborder {
namespace {

struct Surface {
  QWidget* widget;
  FocusSurface* surface;
};

struct Place {
  FocusSurface* surface;
  int id;
  QRect rect;  // in the dialog's coordinates
};

// The surfaces shown inside widget, not inside another top-level window.
void CollectSurfaces(QWidget* widget, std::vector<Surface>* found) {
  for (QObject* child : widget->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // Skipping a widget skips its whole subtree. isHidden, unlike !isVisible, stays false for a
    // widget that is out of sight only because its parent is hidden.
    if (w == nullptr || w->isWindow() || w->isHidden()) continue;
    if (auto* surface = dynamic_cast<FocusSurface*>(w)) found->push_back({w, surface});
    CollectSurfaces(w, found);
  }
}

// Rows from top to bottom, each from left to right.
void ScreenOrder(std::vector<Place>& places) {
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.rect.top() < b.rect.top(); });
  for (auto row = places.begin(); row != places.end();) {
    const QRect first = row->rect;
    // Tops ascend, so the row ends at the first stop whose middle lies below it. If the first stop
    // has top 10 and height 20, bottom() is 29: a stop of top 15 and height 24 has its middle at
    // 26 and joins, while one of top 20 has it at 31 and starts the next row.
    const auto end = std::find_if(row + 1, places.end(), [&](const Place& p) { return p.rect.center().y() > first.bottom(); });
    std::stable_sort(row, end, [](const Place& a, const Place& b) { return a.rect.left() < b.rect.left(); });
    row = end;
  }
}

std::vector<Place> Places(QWidget* dialog, const std::vector<Surface>& surfaces) {
  std::vector<Place> places;
  for (const Surface& s : surfaces) {
    for (const FocusSurface::Stop& stop : s.surface->FocusStops())
      places.push_back({s.surface, stop.id, QRect(s.widget->mapTo(dialog, stop.rect.topLeft()), stop.rect.size())});
  }
  ScreenOrder(places);
  return places;
}

// The focus lies with the dialog's own widget or a surface, or nowhere: Tab may take it.
bool FocusIsOurs(QWidget* dialog, const std::vector<Surface>& surfaces) {
  const QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || focus == dialog) return true;
  return std::any_of(surfaces.begin(), surfaces.end(), [&](const Surface& s) { return s.widget == focus; });
}

}  // namespace

bool MoveFocus(QWidget* dialog, bool forward) {
  std::vector<Surface> surfaces;
  CollectSurfaces(dialog, &surfaces);
  const std::vector<Place> places = Places(dialog, surfaces);
  if (places.empty()) return false;
  // Stop ids must not be 0, the value PressFocused reads as no focused stop.
  const auto focused =
      std::find_if(places.begin(), places.end(), [](const Place& p) { return p.surface->FocusedStop() == p.id; });
  const std::size_t count = places.size();
  std::size_t next = forward ? 0 : count - 1;
  if (focused != places.end()) {
    const auto at = static_cast<std::size_t>(focused - places.begin());
    // Going back adds count - 1 instead of subtracting 1, which would wrap below zero in an
    // unsigned type: of 3 stops, 0 goes to (0 + 2) % 3 = 2.
    next = (at + (forward ? 1 : count - 1)) % count;
  } else if (!FocusIsOurs(dialog, surfaces)) {
    return false;
  }
  places[next].surface->FocusStop(places[next].id);
  return true;
}

bool PressFocused(QWidget* dialog, bool enter) {
  std::vector<Surface> surfaces;
  CollectSurfaces(dialog, &surfaces);
  for (const Surface& s : surfaces)
    if (s.surface->FocusedStop() != 0) return s.surface->PressFocused(enter);
  return false;
}

}  // namespace taborder
}  // namespace plat::ui
