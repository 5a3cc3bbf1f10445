/*
 * Sets or removes a folder's custom icon through GIO, with the picture given as a file URI. Both
 * directions share one helper, which logs a refusal and returns false.
 */
#include "FolderIcon/GioFolderMarker.h"

#include "Log/Log.h"
#include "plat/Text.h"

// After the platform's headers: GLib defines TRUE and FALSE as macros.
#include <gio/gio.h>

namespace {

constexpr const char* kIconKey = "metadata::custom-icon";

// Sets (value) or removes (null) the attribute; false with the reason logged.
bool SetIconAttribute(const std::wstring& folder, const char* value) {
  GFile* file = g_file_new_for_path(plat::ToUtf8(folder).c_str());
  GError* error = nullptr;
  // Type INVALID with a null value is GIO's way to unset an attribute. NOFOLLOW applies the change
  // to a symbolic link itself, not to its target.
  const gboolean done =
      value != nullptr
          ? g_file_set_attribute_string(file, kIconKey, value, G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, &error)
          : g_file_set_attribute(file, kIconKey, G_FILE_ATTRIBUTE_TYPE_INVALID, nullptr,
                                 G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, &error);
  if (!done) {
    MGR_LOG(CLog::kInfo, L"GioFolderMarker::SetIconAttribute", L"%hs: %hs", value != nullptr ? "set" : "unset",
            error != nullptr ? error->message : "");
  }
  if (error != nullptr) g_error_free(error);
  g_object_unref(file);
  return done != FALSE;
}

}  // namespace

bool GioFolderMarker::Mark(const std::wstring& folder, const std::wstring& icon) {
  if (folder.empty() || icon.empty()) return false;
  // Returns null for a path that is not absolute; Mark then fails without touching the folder, and
  // g_free accepts the null.
  gchar* uri = g_filename_to_uri(plat::ToUtf8(icon).c_str(), nullptr, nullptr);
  const bool marked = uri != nullptr && SetIconAttribute(folder, uri);
  g_free(uri);
  return marked;
}

bool GioFolderMarker::Unmark(const std::wstring& folder) { return !folder.empty() && SetIconAttribute(folder, nullptr); }
