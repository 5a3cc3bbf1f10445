#pragma once

#include <string>

// Six upper-case hexadecimal characters derived from the machine id in the file at path
// (32 hexadecimal digits and an optional line end, as systemd writes /etc/machine-id):
// the first three bytes of the MD5 of the id under a fixed prefix, so the id itself never
// leaves the machine. 0 and out set; -1 with out untouched when the file is missing or does
// not hold such an id.
int MachineIdFromFile(const std::string& path, std::string& out);
