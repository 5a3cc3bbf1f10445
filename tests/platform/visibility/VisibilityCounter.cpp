/*
 * Keeps the counter in a function-local static, built on first use.
 */
#include "VisibilityCounter.h"

VisibilityCounter& VisibilityCounter::Instance() {
  static VisibilityCounter instance;
  return instance;
}
