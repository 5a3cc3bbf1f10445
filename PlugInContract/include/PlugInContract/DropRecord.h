#pragma once

#include <string>
#include <vector>

// l of Notify 1296 (a drop the floating window refused) and 2821 (upload into the cloud root
// folder): the paths of a drop, in the order they were dropped. The sender owns it for the call.
struct DroppedFiles {
  std::vector<std::wstring> paths;
};
