#pragma once

class CAddress;
class IShareCache;
class IShareHost;
class IShareService;
class IShareSettings;

// What a sharing dialog is made over; all of it outlives the dialog. GUI thread.
struct ShareDialogParts {
  IShareHost* host = nullptr;
  IShareService* service = nullptr;
  IShareCache* cache = nullptr;
  IShareSettings* settings = nullptr;
  CAddress* address = nullptr;
};

// Messages of the sharing dialogs to themselves.
inline constexpr unsigned kWmShareInfoData = 7777;  // sent; wParam status, lParam the reply's share list
inline constexpr unsigned kWmShareInfoDone = 7778;  // posted; wParam status
