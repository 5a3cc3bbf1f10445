#pragma once

// The top of both tabs: the public-account list, one folder id for either tab, named by
// the tab.
inline constexpr wchar_t kRssRootId[] = L"00019700101000000001";
inline constexpr wchar_t kRssCentreName[] = L"订阅中心";
inline constexpr wchar_t kRssMineName[] = L"我的订阅";

inline const wchar_t* RssRootName(int tab) { return tab == 0 ? kRssCentreName : kRssMineName; }
