#pragma once

#include "plat/Export.h"

class QFileDialog;

namespace plat::ui {

// Qt's file dialog as the client shows it: the size, type and date columns of its detail
// view as wide as their texts, the name column taking the rest. Call once the dialog is
// made, before it runs. GUI thread.
ORVANE_EXPORT void ShowWholeColumns(QFileDialog& dialog);

}  // namespace plat::ui
