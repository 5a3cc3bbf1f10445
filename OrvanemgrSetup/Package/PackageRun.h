#pragma once

#include <string>

#include "Package/PackageArgs.h"

class PackageLog;
class StateReporter;

// Installs the archive that programFile carries (SETUP_FILES 1) into args.dir, reporting
// progress through state and the steps to log. The archive's digest is checked before
// anything is written. 0 or an errno value (ENOENT: no archive; EBADMSG: a damaged one).
int RunPackage(const PackageArgs& args, const std::string& programFile, PackageLog& log, StateReporter& state);
