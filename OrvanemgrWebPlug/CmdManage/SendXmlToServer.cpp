/*
 * Runs connect, send and receive in turn and returns the status of the first step that fails.
 * *result is written only with kAnswered, so callers must test the status before using it.
 */
#include "CmdManage/SendXmlToServer.h"

#include <string>

#include "Link/CCommunicationClient.h"

namespace sendxml {

int SendXmlToServer(int* result, std::string_view data, int connectTimeoutS, int recvTimeoutS, int sendTimeoutS,
                    plat::Clock& clock) {
  CCommunicationClient client(clock);
  if (!client.Init(connectTimeoutS, recvTimeoutS, sendTimeoutS)) return kNoConnection;
  if (!client.Send(data)) return kSendFailed;
  std::string answer;
  if (client.Recv(&answer) != linkframe::Received::kFrame) return kNoAnswer;
  if (answer.size() != 4) return kBadAnswer;
  *result = linkframe::ReadInt(answer);
  return kAnswered;
}

}  // namespace sendxml
