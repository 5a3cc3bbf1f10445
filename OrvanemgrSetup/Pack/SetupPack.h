#pragma once

#include <string>

// The two assembly steps of the setup (see main.cpp). 0 or an errno value, *problem naming
// the file at fault when there is one.
namespace setuppack {

int MakePackage(const std::string& program, const std::string& folder, const std::string& out, std::string* problem);
int MakeBootstrapper(const std::string& program, const std::string& folder, const std::string& out,
                     std::string* problem);

}  // namespace setuppack
