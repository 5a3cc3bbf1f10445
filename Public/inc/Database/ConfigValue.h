#pragma once

#include <string>

class IConfigT;

// One value of T_CONFIG by name, for the writers that keep a single setting there.
namespace configvalue {

// The stored value; empty when the name is not stored.
std::wstring Read(IConfigT& config, const std::wstring& name);

// Updates a stored row (an empty value too, which an Insert could never replace), else
// inserts one; false when the store refused.
bool Write(IConfigT& config, const std::wstring& name, const std::wstring& value);

}  // namespace configvalue
