#pragma once

#include <string>

// Names the cloud refuses for a file or folder: one holding a character of
// \ / : * ? " < > |, a line break or another control character. What the user is told, as
// the transfer list shows it ("名称不能含“:”"); empty for a name the cloud takes.
std::wstring CloudNameRefusal(const std::wstring& name);
