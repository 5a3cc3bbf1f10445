#pragma once

#include <string>

// Thumbnail files are named after item ids: an id becomes part of a path only when it is
// 1 to 63 characters of [0-9A-Za-z_-], so every such path stays inside its folder.
bool IsSafeThumbnailId(const std::wstring& id);

// folder + "/" (unless it ends with one) + id + ending; empty for an unsafe id or folder.
std::wstring ThumbnailPath(const std::wstring& folder, const std::wstring& id, const wchar_t* ending);
