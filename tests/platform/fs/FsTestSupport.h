#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fstest {

// The open flags (O_*) of this process's descriptors that refer to path.
std::vector<int> OpenFlagsOf(const std::string& path);

// The strings of a list of count characters, each ended by a null (the last may be cut).
std::vector<std::wstring> SplitList(const wchar_t* list, std::size_t count);

// Starts body in a forked child that exits with body's result; the child's pid, or -1.
int StartChild(int (*body)(void*), void* arg);
// The child's exit status; -1 when it did not exit normally or within ms (it is killed).
int WaitChild(int pid, int ms);

// The key names of a section (GetPrivateProfileStringW with a null key).
std::vector<std::wstring> KeyNames(const std::wstring& file, const wchar_t* section);

}  // namespace fstest
