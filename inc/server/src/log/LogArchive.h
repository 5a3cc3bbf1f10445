#pragma once

#include <string>

// Compresses the file at source into a gzip file at target (created or replaced). True only
// when the whole source went in and the target was closed cleanly; the source is only read.
// The one place where the log unit's archives are made.
bool GzipFileInto(const std::string& source, const std::string& target);
