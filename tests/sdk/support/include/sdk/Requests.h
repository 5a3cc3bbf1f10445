#pragma once

#include <string>

// Waits (at most 10 s) until the emulator's journal holds a request on path (any path
// when empty) whose XML root element is root; false when none came.
bool WaitForOperation(const std::string& path, const std::string& root);
// The header name of the last request on path whose root element is root; "<none>" when
// there is no such request.
std::string HeaderOfLast(const std::string& path, const std::string& root, const std::string& name);
