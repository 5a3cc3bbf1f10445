#pragma once

// A received shared folder and who shared it: the row record of SharerTable.
#include "Cache/Db/CSharerTable.h"
