/*
 * Looks for a non-empty display variable; the first one found settles it.
 */
#include "Frame/Display.h"

#include <cstdlib>

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}
