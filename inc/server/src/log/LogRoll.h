#pragma once

#include <string>

// Path of archive slot n: the live path, '.', n.
std::string LogSlotPath(const std::string& path, int slot);

// Compresses the live file into the first free slot 1 .. fileCount - 1, or, with none free,
// into slot fileCount - 1 after dropping slot 1 and moving every other slot down by one. The
// live file is removed only once its archive is complete and in place; when compressing
// fails, archives and live file stay as they were and the next block tries again.
void RollLogFile(const std::string& path, int fileCount);
