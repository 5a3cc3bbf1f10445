#pragma once

#include <string>

#include "PlugInContract/LoginRecords.h"

// Posting a reply record: PostMessage(window, message id, address of the record, 0). Nothing
// is posted for a null record or a record without window. Any thread; the record stays the
// host's and must stay valid until its message has been handled.
namespace loginreply {

bool Post(LoginReply* reply);
// Sets the result code (the other fields stay) and posts.
bool PostCode(LoginReply* reply, int result);
// Sets result code and text and posts.
bool PostText(LoginReply* reply, int result, const std::wstring& text);

}  // namespace loginreply
