#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinTestSupport.h"

using namespace skintest;

namespace {

// A host that counts the presses that reach it past the form.
class CountingHost : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

const char* kButtons = R"(
  <button name="Ok" rect="10,10,60,30" text="OK"/>
  <button name="Off" rect="70,10,120,30" enabled="false"/>
  <link name="Web" rect="130,10,190,30" text="web"/>
  <checkbox name="Check" rect="10,40,100,60" text="remember"/>
  <radio name="R1" rect="10,70,60,90" group="view"/>
  <radio name="R2" rect="70,70,120,90" group="view" checked="true"/>
  <container name="Box" rect="130,40,230,110">
    <radio name="R3" rect="0,0,40,20" group="view"/>
    <radio name="S1" rect="0,25,40,45" checked="true"/>
    <radio name="S2" rect="50,25,90,45"/>
  </container>
  <radio name="Loose" rect="200,10,230,30" checked="true"/>
  <static name="Label" rect="10,95,100,115" text="label"/>)";

class SkinClick : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.Form("Buttons", kButtons, 240, 120);
    skin_ = fixture_.Open();
    ASSERT_TRUE(skin_);
    form_ = skin_->AttachForm(L"Buttons", log_.Window(), &host_);
    ASSERT_TRUE(form_);
  }
  CtrlBase* H(const wchar_t* name) { return Find(form_, name); }
  std::vector<CtrlBase*> Clicked() const {
    std::vector<CtrlBase*> clicked;
    for (const Received& r : log_.Of(WM_DUI_CLICK)) clicked.push_back(reinterpret_cast<CtrlBase*>(r.wParam));
    return clicked;
  }

  FixtureSkin fixture_;
  std::unique_ptr<Skin> skin_;
  MessageLog log_;
  CountingHost host_;
  IUIFormObj* form_ = nullptr;
};

}  // namespace

// A click on a button or link sends WM_DUI_CLICK once, wParam its handle, lParam 0.
TEST_F(SkinClick, ButtonsAndLinksSendTheirHandle) {
  Click(&host_, Centre(H(L"Ok")));
  Click(&host_, Centre(H(L"Web")));
  ASSERT_EQ(Clicked(), (std::vector<CtrlBase*>{H(L"Ok"), H(L"Web")}));
  EXPECT_EQ(log_.Of(WM_DUI_CLICK)[0].lParam, 0);
  EXPECT_EQ(host_.presses, 0) << "the form took the presses";
}

// Only a press and a release on the same control make a click.
TEST_F(SkinClick, PressAndReleaseMustMeetOnTheControl) {
  struct Case {
    const wchar_t* pressOn;
    const wchar_t* releaseOn;
  };
  const Case cases[] = {{L"Ok", L"Label"}, {L"Ok", L"Web"}, {L"Label", L"Ok"}};
  for (const Case& c : cases) {
    Mouse(&host_, QEvent::MouseButtonPress, Centre(H(c.pressOn)));
    Mouse(&host_, QEvent::MouseButtonRelease, Centre(H(c.releaseOn)));
  }
  EXPECT_TRUE(Clicked().empty());
  Mouse(&host_, QEvent::MouseButtonPress, Centre(H(L"Ok")), Qt::RightButton);
  Mouse(&host_, QEvent::MouseButtonRelease, Centre(H(L"Ok")), Qt::RightButton);
  EXPECT_TRUE(Clicked().empty()) << "the right button clicks nothing";
}

// Disabled or hidden controls, and disabled containers, take no clicks; enabling again
// brings them back.
TEST_F(SkinClick, DisabledAndHiddenControlsAreDeaf) {
  Click(&host_, Centre(H(L"Off")));
  On(H(L"Ok")).SetVisible(DUI_FALSE);
  Click(&host_, Centre(H(L"Ok")));
  On(H(L"Ok")).SetVisible(DUI_TRUE);
  On(H(L"Box")).SetEnabled(DUI_FALSE);
  Click(&host_, Centre(H(L"S2")));
  EXPECT_TRUE(Clicked().empty());
  EXPECT_EQ(On(H(L"S2")).IsRadioSelected(), DUI_FALSE);
  On(H(L"Off")).SetEnabled(DUI_TRUE);
  EXPECT_EQ(On(H(L"Off")).IsEnabled(), DUI_TRUE);
  Click(&host_, Centre(H(L"Off")));
  EXPECT_EQ(Clicked(), (std::vector<CtrlBase*>{H(L"Off")}));
}

// Presses that no control takes (labels, the background, the right button) reach the
// window's widget: its own handlers (caption drag, menus) still work.
TEST_F(SkinClick, PressesOutsideControlsReachTheHost) {
  Mouse(&host_, QEvent::MouseButtonPress, Centre(H(L"Label")));
  Mouse(&host_, QEvent::MouseButtonPress, QPoint(235, 115));
  Mouse(&host_, QEvent::MouseButtonPress, Centre(H(L"Ok")), Qt::RightButton);
  Mouse(&host_, QEvent::MouseButtonPress, Centre(H(L"Off")));
  EXPECT_EQ(host_.presses, 4);
}

// A check box flips before its click arrives, so the handler reads the new state.
TEST_F(SkinClick, CheckBoxTogglesBeforeTheNotification) {
  std::vector<DuiBool> seen;
  log_.onMessage = [&](const Received& r) {
    if (r.message == WM_DUI_CLICK) seen.push_back(On(reinterpret_cast<CtrlBase*>(r.wParam)).GetCheck());
  };
  Click(&host_, Centre(H(L"Check")));
  Click(&host_, Centre(H(L"Check")));
  EXPECT_EQ(seen, (std::vector<DuiBool>{DUI_TRUE, DUI_FALSE}));
  On(H(L"Check")).SetCheck(1);
  EXPECT_EQ(On(H(L"Check")).GetCheck(), DUI_TRUE) << "any non-zero value checks";
  EXPECT_EQ(Clicked().size(), 2u) << "setting the state sends nothing";
}

// Radio buttons: a named group spans containers, an unnamed one is the siblings; clicking
// or selecting one clears the others of its group only.
TEST_F(SkinClick, RadioGroups) {
  struct Case {
    const wchar_t* selected;
    bool byClick;
    std::vector<const wchar_t*> on;
    std::vector<const wchar_t*> off;
  };
  const Case cases[] = {
      {L"R1", true, {L"R1", L"S1", L"Loose"}, {L"R2", L"R3"}},
      {L"R3", false, {L"R3", L"S1", L"Loose"}, {L"R1", L"R2"}},
      {L"S2", true, {L"S2", L"R3", L"Loose"}, {L"S1"}},
      {L"S2", true, {L"S2"}, {L"S1"}},
  };
  for (const Case& c : cases) {
    c.byClick ? Click(&host_, Centre(H(c.selected))) : On(H(c.selected)).SelectRadio();
    for (const wchar_t* name : c.on) EXPECT_EQ(On(H(name)).IsRadioSelected(), DUI_TRUE) << c.selected << " " << name;
    for (const wchar_t* name : c.off) EXPECT_EQ(On(H(name)).IsRadioSelected(), DUI_FALSE) << c.selected << " " << name;
  }
  EXPECT_EQ(Clicked().size(), 3u) << "clicking a selected radio button still notifies";
  EXPECT_EQ(On(H(L"Ok")).IsRadioSelected(), DUI_FALSE);
}

// A handler that tears the form down inside the click (the skin freed) leaves no dangling
// work behind.
TEST_F(SkinClick, TheFormMayGoDuringItsOwnClick) {
  log_.onMessage = [&](const Received& r) {
    if (r.message == WM_DUI_CLICK) skin_.reset();
  };
  Click(&host_, Centre(H(L"Ok")));
  EXPECT_FALSE(skin_);
  EXPECT_TRUE(host_.children().isEmpty());
}
