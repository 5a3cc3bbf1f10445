#pragma once

#include <cstdint>

// Constant tables every unit of a user-interface deliverable reads, from any thread,
// without a lock: they never change. Catalogue ids are compared and searched as whole
// texts.

// A folder of the cloud catalogue that every account has.
struct tagSpecialCatalog {
  std::int32_t kind;    // position in g_SpecialCatalogs
  const wchar_t* id;    // 20 decimal digits
  const wchar_t* name;  // display name
};

inline constexpr const wchar_t* MY_FILE_ID = L"00019700101000000001";  // root of the user's files
inline constexpr const wchar_t* PHONE_VIDEO_ID = L"00019700101000000044";
inline constexpr const wchar_t* PHONE_PICTURE_ID = L"00019700101000000043";
inline constexpr const wchar_t* PHONE_FILE_ID = L"00019700101000000046";
inline constexpr const wchar_t* RECYCLE_BIN_ID = L"00019700101000000054";
inline constexpr const wchar_t* PUBLIC_CATALOG_ID = L"00019700101000000503";
inline constexpr const wchar_t* FORMAL_CATALOG_ID = L"00019700101000000500";
inline constexpr const wchar_t* DRAFT_CATALOG_ID = L"00019700101000000502";

// clang-format off
inline constexpr tagSpecialCatalog g_SpecialCatalogs[] = {
    {0, MY_FILE_ID, L"我的文件夹"},
    {1, PHONE_VIDEO_ID, L"手机视频"},
    {2, PHONE_PICTURE_ID, L"手机图片"},
    {3, PHONE_FILE_ID, L"手机文件"},
    {4, RECYCLE_BIN_ID, L"回收站"},
    {5, PUBLIC_CATALOG_ID, L"全网公开"},
    {6, FORMAL_CATALOG_ID, L"正式目录"},
    {7, DRAFT_CATALOG_ID, L"草稿目录"},
};
// clang-format on

// An extension (lower case, with its dot) and the kind of file it marks: 1 picture,
// 2 audio, 3 video, 5 document, 6 a name ending in a bare dot, 7 spreadsheet,
// 8 presentation. Read through Untils::GetFileKindByExt, which answers 0 for any other.
struct tagFileKindExt {
  std::int32_t kind;
  const wchar_t* ext;
};

// ".jpg" stands twice; the lookup answers its first row.
inline constexpr tagFileKindExt g_FileKindExts[] = {
    {1, L".jpg"}, {1, L".ico"},  {1, L".bmp"}, {1, L".png"},  {1, L".gif"}, {1, L".jpg"}, {1, L".pic"}, {1, L".tif"},
    {2, L".mp3"}, {2, L".wav"},  {2, L".aif"}, {2, L".au"},   {2, L".ram"}, {3, L".wmv"}, {3, L".asf"}, {3, L".asx"},
    {3, L".rm"},  {3, L".rmvb"}, {3, L".mpg"}, {3, L".mpeg"}, {3, L".mpe"}, {3, L".dat"}, {3, L".vob"}, {3, L".dv"},
    {3, L".3gp"}, {3, L".3g2"},  {3, L".mov"}, {3, L".avi"},  {3, L".mkv"}, {3, L".mp4"}, {3, L".m4v"}, {3, L".flv"},
    {5, L".txt"}, {5, L".doc"},  {5, L".hlp"}, {5, L".wps"},  {5, L".rtf"}, {5, L".htm"}, {5, L".pdf"}, {5, L".docx"},
    {6, L"."},    {7, L".xlsx"}, {7, L".xls"}, {8, L".pptx"}, {8, L".ppt"},
};

// The boundary of the multipart body the incremental upload writes.
inline constexpr const char* MULTIPART_BOUNDARY = "-----------------------7d9950509b4";
