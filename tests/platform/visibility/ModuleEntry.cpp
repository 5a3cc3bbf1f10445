#include "VisibilityCounter.h"
#include "plat/Export.h"

// The module's one export: counts in the module's own instance and returns the new count.
ORVANE_EXTERN_C int VisibilityBump() { return VisibilityCounter::Instance().Bump(); }
