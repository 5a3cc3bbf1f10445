#pragma once

#include <memory>

#include "core/FamilyContext.h"
#include "families/AasSessions.h"

namespace emu {

// The parts of the account server that InstallAasAccount installs with its shared session
// table: the encrypted log-in "/fernix/thirdlogin.do" with its test hook "aas-login-script",
// and the application lock "/devapp/ISafe".
void InstallThirdLogin(FamilyContext& context, std::shared_ptr<AasSessions> sessions);
void InstallSafeBox(FamilyContext& context, std::shared_ptr<AasSessions> sessions);

}  // namespace emu
