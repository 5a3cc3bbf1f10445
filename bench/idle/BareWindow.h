#pragma once

namespace idlebench {

// The reference: a bare Qt window (with a focused line edit, whose caret blinks, when
// withEdit), shown until the process is ended. Returns the application's exit code.
int RunBareWindow(int argc, char** argv, bool withEdit);

}  // namespace idlebench
