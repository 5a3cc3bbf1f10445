#pragma once

#include <string>

// The text of a log file or archive as it was logged: every byte nibble-swapped back.
std::string UnswappedFile(const std::string& path);
// The whole inflated content of a gzip file, swapped back; empty when it cannot be read.
std::string UnswappedArchive(const std::string& path);
