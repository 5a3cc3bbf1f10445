/*
 * Fills a reply record and posts its address to the window named in it. PostText calls PostCode
 * and that calls Post, so the fields are written before the message is queued.
 */
#include "Login/LoginReplyPost.h"

#include "plat/msg/Messaging.h"

namespace loginreply {

bool Post(LoginReply* reply) {
  if (reply == nullptr || reply->hWnd == nullptr) return false;
  return plat::PostMessage(reply->hWnd, reply->uMsg, reinterpret_cast<plat::WPARAM>(reply), 0) != 0;
}

bool PostCode(LoginReply* reply, int result) {
  // Checked before Post does so, because the result is written first.
  if (reply == nullptr) return false;
  reply->nResult = result;
  return Post(reply);
}

bool PostText(LoginReply* reply, int result, const std::wstring& text) {
  if (reply == nullptr) return false;
  reply->strText = text;
  return PostCode(reply, result);
}

}  // namespace loginreply
