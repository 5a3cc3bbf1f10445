/*
 * Holds one form layout as XML text, which gives the log-in helpers named controls to work on
 * without the program's own form. The controls of the different pages lie on the same spots, as a
 * helper finds them by name and not by place.
 */
#include "TestForm.h"

namespace logintest {

// The delimiter xml is needed because the countdown text 秒)" contains a bracket and a quote, which
// would end a plain raw string. Names must match those the helpers and tests look up. Each
// countdown container covers its button exactly, such as 490,169,620,200 for the SMS log-in, and
// its children are placed relative to it: 0 to 80, 80 to 96 and 96 to 117 of its 130 pixels.
// Container and children are hidden separately, so showing the container alone shows no text.
// AgreedCheckbox starts ticked, so a test of the missing consent has to untick it.
const char* const kTestLoginForm = R"xml(<form width="656" height="416">
  <static name="WarningTextStatic" rect="370,60,620,80"/>
  <edit name="NormalLoginUserEdit" rect="370,90,620,120"/>
  <edit name="NormalLoginPwdEdit" rect="370,130,620,160" password="true"/>
  <checkbox name="RememberPwdCheckBox" rect="370,240,450,256" text="记住密码"/>
  <checkbox name="AutoLoginCheckBox" rect="470,240,550,256" text="自动登录"/>
  <edit name="VerifyEdit" rect="370,170,470,200" visible="false"/>
  <picture name="VerifyLogo" rect="480,170,560,200" visible="false"/>
  <button name="GetVerifyBtn" rect="566,170,620,200" text="换一张" visible="false"/>
  <button name="NormalLoginBtn" rect="370,257,620,292" text="登 录"/>
  <link name="ForgetPwdBtn" rect="540,298,620,317" text="忘记密码"/>
  <edit name="SmsLoginUserEdit" rect="370,90,620,120"/>
  <edit name="SmsLoginPwdEdit" rect="370,169,480,200"/>
  <button name="GetSmsPwdBtn" rect="490,169,620,200" text="获取短信密码"/>
  <container name="SmsPwdCountDownForm" rect="490,169,620,200" visible="false">
    <static name="CountDownFirstStatic" rect="0,0,80,31" text="重新获取(" visible="false"/>
    <static name="CountDownSecondStatic" rect="80,0,96,31" text="60" visible="false"/>
    <static name="CountDownThirdStatic" rect="96,0,117,31" text="秒)" visible="false"/>
  </container>
  <static name="RegWarningTextStatic" rect="370,60,620,80"/>
  <edit name="RegNumEdit" rect="370,90,620,120"/>
  <edit name="RegSmsNumEdit" rect="370,172,480,203"/>
  <button name="RegGetSmsPwdBtn" rect="490,172,620,203" text="获取验证码"/>
  <container name="RegSmsPwdCountDownForm" rect="490,172,620,203" visible="false">
    <static name="RegCountDownFirstStatic" rect="0,0,80,31" text="重新获取(" visible="false"/>
    <static name="RegCountDownSecondStatic" rect="80,0,96,31" text="60" visible="false"/>
    <static name="RegCountDownThirdStatic" rect="96,0,117,31" text="秒)" visible="false"/>
  </container>
  <edit name="RegPwdEdit" rect="370,210,620,240" password="true"/>
  <checkbox name="AgreedCheckbox" rect="370,250,480,266" text="我已阅读并同意" checked="true"/>
  <link name="ServerDealBtn" rect="480,250,600,266" text="服务条款"/>
  <button name="RegBtn" rect="370,280,620,315" text="注 册"/>
  <static name="RegNumSucStatic" rect="370,120,620,150"/>
  <static name="ResetWarningTextStatic" rect="370,60,620,80"/>
  <edit name="ResetNumEdit" rect="370,90,620,120"/>
  <edit name="ResetSmsNumEdit" rect="370,172,480,203"/>
  <button name="ResetGetSmsPwdBtn" rect="490,172,620,203" text="获取验证码"/>
  <container name="ResetSmsPwdCountDownForm" rect="490,172,620,203" visible="false">
    <static name="ResetCountDownFirstStatic" rect="0,0,80,31" text="重新获取(" visible="false"/>
    <static name="ResetCountDownSecondStatic" rect="80,0,96,31" text="60" visible="false"/>
    <static name="ResetCountDownThirdStatic" rect="96,0,117,31" text="秒)" visible="false"/>
  </container>
  <edit name="ResetPwdEdit" rect="370,210,620,240" password="true"/>
  <edit name="ResetPwdAgainEdit" rect="370,250,620,280" password="true"/>
  <button name="ResetBtn" rect="370,290,620,325" text="重置密码"/>
  <link name="ResetOterwayBtn" rect="540,330,620,350" text="返回登录>>"/>
  <static name="ResetNumSucStatic" rect="370,120,620,150"/>
</form>)xml";

}  // namespace logintest
