#pragma once

#include <string>
#include <vector>

// The named controls of the form "LoginDUI" by group; the window finds them all when it is
// created and refuses to run when one of a group is missing (the group's log line names
// it).
struct LoginControlGroup {
  const wchar_t* failure;  // the log line
  std::vector<const wchar_t*> names;
};

const std::vector<LoginControlGroup>& LoginControlGroups();
