/*
 * Loads a picture from its path on demand and keeps it.
 */
#include "FileIcon/IconEntry.h"

#include "plat/Text.h"

plat::ui::Image* IconEntry::Loaded() {
  if (image.IsNull()) image.Load(plat::ToUtf8(path));
  return &image;
}
