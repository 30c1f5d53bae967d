// The limits window on the emulated board: loading, dragged limits, captions, lights, masks, timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTabBar>
#include <QTest>
#include <array>
#include <utility>
#include <vector>

#include "core/General.h"
#include "core/MasterTimer.h"
#include "core/Twips.h"
#include "core/frmMain.h"
#include "monitor/MonitorWindows.h"
#include "monitor/frmLimits.h"
#include "tests/core/Board.h"
#include "tests/kit/KitTestUtil.h"

namespace qmx {
namespace {

using Writes = std::vector<std::pair<int, int>>;  // register, value

// The SMBus link sends register traffic as ReadSmbus and WriteSmbus calls on device 0x2E, which
// WritesSeen picks out. gTachClock is set to 90000 for these tests.
class frmLimitsTest : public test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    gLinkType = LinkSMBus;
    gTachClock = 90000;
    RegisterMonitorWindows();
  }
  void TearDown() override {
    gTimerHooks = {};
    BoardFixture::TearDown();
  }

  static void Set(int reg, int value) { qmx_board_set_register(0x2E, reg, value); }
  static int Get(int reg) { return qmx_board_get_register(0x2E, reg); }

  void Open() {
    // A failed ASSERT returns only from this helper, and form stays null.
    form = static_cast<frmLimits*>(windows::OpenByName(names::Limits, true));
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
  }

  static Writes WritesSeen() {
    Writes writes;
    // args[1] is the register and args[2] the value written.
    for (const QmxBoardCall& call : test::BoardCalls("WriteSmbus")) writes.emplace_back(call.args[1], call.args[2]);
    return writes;
  }

  static double Slider(kit::LGauge* gauge, int number) {
    // The selection stays on this needle after the call. Needle 1 holds the reading and needles 2
    // to 4 hold the three limits.
    gauge->selectNeedle(number);
    return gauge->value();
  }
  static std::vector<double> Sliders(kit::LGauge* gauge) {
    return {Slider(gauge, 2), Slider(gauge, 3), Slider(gauge, 4)};
  }

  // The user's drag of a slider to the top or the bottom of the gauge, past the scale's end.
  void Drag(kit::LGauge* gauge, int number, bool toTop) {
    // The gauge's page is made current first, so the gauge is laid out and visible where the drag
    // lands.
    SSTab1Show(gauge);
    const QPoint from = gauge->sliderMarker(number).toPoint();
    // The drag ends on row 0 or on the last row, past the scale's end, so the limit takes the
    // scale's top or bottom value.
    kittest::drag(gauge, from, QPoint(from.x(), toTop ? 0 : gauge->height() - 1));
  }
  void SSTab1Show(QWidget* control) {
    for (int i = 0; i < form->SSTab1->count(); ++i)
      if (form->SSTab1->widget(i)->isAncestorOf(control)) form->SSTab1->setCurrentIndex(i);
    QApplication::processEvents();
  }

  frmLimits* form = nullptr;
};

TEST_F(frmLimitsTest, LoadShowsTheChipsLimitsAndMasksAndWritesNothing) {
  // 0x81 read as a signed byte is -127, which the PECI low slider shows.
  Set(0x8E, 0x81);
  Set(0x31, 0xC1);  // boxes 4 and 10
  Open();
  EXPECT_EQ(form->windowTitle(), "Status and Limits");
  EXPECT_EQ(form->size(), QSize(464, 474));
  EXPECT_EQ(form->SSTab1->currentIndex(), 0);
  EXPECT_TRUE(gLimitsOpen);
  EXPECT_EQ(Sliders(form->ggeRemote), (std::vector<double>{0, 46, 90}));
  EXPECT_EQ(Slider(form->ggePECI, 2), -127);
  EXPECT_EQ(Slider(form->ggeFan, 3), 0);  // 0xFF/0xFF: 82.4 rpm
  for (auto [gauge, first] : {std::pair{form->ggeTH1, 0x74}, std::pair{form->ggeTH2, 0x77}})
    for (int n = 0; n < 3; ++n)
      EXPECT_EQ(Slider(gauge, 2 + n), double(LimitCodeToVolts(static_cast<std::int16_t>(Get(first + n)))));
  for (int i = 4; i <= 10; ++i) EXPECT_EQ(form->chkMask[i]->isChecked(), i == 4 || i == 10) << i;
  EXPECT_TRUE(WritesSeen().empty());
  form->cmdClose->click();
  EXPECT_FALSE(gLimitsOpen);
  EXPECT_EQ(windows::FindByName(names::Limits), nullptr);
}

TEST_F(frmLimitsTest, MaskBoxesComeFromOneBlockReadOnEveryLink) {
  qmx_board_set_adapter(1);
  // The same register values must give the same ticks on both links. Only the USB path uses a
  // block read, exactly one per load.
  for (LinkType link : {LinkSMBus, LinkUSB}) {
    SCOPED_TRACE(link);
    gLinkType = link;
    for (int reg = 0x30; reg <= 0x33; ++reg) Set(reg, 0xFF);
    Set(0x32, 0x15);  // boxes 11, 13 and 15
    qmx_board_log_clear();
    Open();
    for (int i = 0; i < kMaskBoxCount; ++i)
      EXPECT_EQ(form->chkMask[i]->isChecked(), i < 11 || i == 11 || i == 13 || i >= 15) << i;
    int blockReads = 0;
    for (const QmxBoardCall& call : test::BoardCalls("VendorIORequest")) {
      EXPECT_FALSE(call.args[0] == UsbReqRegister && call.args[3] == 0);  // no register write
      blockReads += call.args[0] == UsbReqBlockRead;
    }
    EXPECT_EQ(blockReads, link == LinkUSB ? 1 : 0);
    EXPECT_TRUE(WritesSeen().empty());
    windows::Unload(form);
  }
}

TEST_F(frmLimitsTest, ADragRewritesTheLimitsOfItsGaugeOnlyThenShowsWhatTheChipHolds) {
  Set(0x8E, 0x81);
  Set(0x8F, 0x10);  // 16: beyond the PECI scale, written back as it is
  Set(0x92, 0xEC);
  Set(0x74, 0x40);
  Set(0x75, 0x04);  // 0.04 V would come back as code 5: untouched, it keeps 4
  Open();
  struct Case {
    const char* name;
    kit::LGauge* gauge;
    int slider;
    bool toTop;
    Writes writes;
    std::vector<double> shown;  // sliders 2, 3, 4 afterwards (the fan: slider 3 only)
  };
  // A drag writes every limit register of its own gauge, in order, and nothing else. PECI keeps
  // 0x8F at 16 and Tcontrol at 0xEC until its own slider moves. The tach limit goes to 0x01C2 at
  // 12000 rpm and to 0xFFFF at 0.
  const std::vector<Case> cases{
      {"remote high to -64", form->ggeRemote, 3, false, {{0x6C, 0x40}, {0x6D, 0x00}, {0x6E, 0x9A}}, {0, -64, 90}},
      {"PECI low to -128", form->ggePECI, 2, false, {{0x8E, 0x80}, {0x8F, 0x10}, {0x92, 0xEC}}, {-128, 16, -20}},
      {"PECI Tcontrol to 1", form->ggePECI, 4, true, {{0x8E, 0x80}, {0x8F, 0x10}, {0x92, 0x01}}, {-128, 16, 1}},
      {"tach to 12000", form->ggeFan, 3, true, {{0x7D, 0xC2}, {0x7E, 0x01}}, {12000}},
      {"tach to 0", form->ggeFan, 3, false, {{0x7D, 0xFF}, {0x7E, 0xFF}}, {0}},
      {"TH1 high to 2.25 V", form->ggeTH1, 2, true, {{0x74, 0xFF}, {0x75, 0x04}, {0x76, Get(0x76)}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qmx_board_log_clear();
    Drag(c.gauge, c.slider, c.toTop);
    EXPECT_EQ(WritesSeen(), c.writes);
    // Each written value must also be the one the chip now holds, and the sliders are checked
    // against it afterwards.
    for (auto [reg, value] : c.writes) EXPECT_EQ(Get(reg), value);
    if (c.gauge == form->ggeFan) {
      EXPECT_EQ(Slider(c.gauge, 3), c.shown[0]);
    } else if (!c.shown.empty()) {
      EXPECT_EQ(Sliders(c.gauge), c.shown);
    }
  }
  // After the drag, TH1 shows what the chip holds: code 255 reads back as 2.24 V, and 0x75 keeps
  // code 4 at 0.04 V.
  EXPECT_EQ(Sliders(form->ggeTH1), (std::vector<double>{2.24f, 0.04f, LimitCodeToVolts(static_cast<std::int16_t>(Get(0x76)))}));
}

// Two-decimal volts miss the code they came from for 31 of the 256 codes; a limit the user did not
// touch must come back byte for byte however the third one moves.
TEST_F(frmLimitsTest, DraggingOneTHLimitLeavesTheOtherTwoByteIdenticalForEveryCode) {
  Open();
  struct Case {
    kit::LGauge* gauge;
    int dragged;                   // slider number
    std::array<int, 3> registers;  // sliders 2, 3, 4
    void (*onDrag)();  // what the gauge's limit-dragged event runs
  } cases[] = {{form->ggeTH1, 3, {0x74, 0x75, 0x76}, WriteTH1Limits},
               {form->ggeTH2, 2, {0x77, 0x78, 0x79}, WriteTH2Limits},
               {form->ggeTH1, 4, {0x74, 0x75, 0x76}, WriteTH1Limits}};
  int drifted = 0;
  for (const Case& c : cases) {
    for (int code = 0; code < 256; ++code) {
      SCOPED_TRACE(::testing::Message() << c.gauge->objectName().toStdString() << " code " << code);
      // All three registers get the same code, so any untouched limit whose value is re-derived
      // from its volts would be written as a different code.
      for (int reg : c.registers) Set(reg, code);
      RefreshTHLimits();  // the window shows what it last read
      // This counts the codes that a volts round trip would change, for the check against 3 × 31
      // at the end.
      if (VoltsToLimitCode(LimitCodeToVolts(static_cast<std::int16_t>(code))) != float(code)) ++drifted;
      c.gauge->selectNeedle(c.dragged);
      c.gauge->setValue(1.0f);  // where the user's drag left the slider: code 114
      qmx_board_log_clear();
      c.onDrag();
      Writes expected;
      // Only the dragged slider's register gets 114. The other two are written back with the code
      // that was read.
      for (int i = 0; i < 3; ++i) expected.emplace_back(c.registers[i], i + 2 == c.dragged ? 114 : code);
      EXPECT_EQ(WritesSeen(), expected);
    }
  }
  EXPECT_EQ(drifted, 3 * 31);  // the codes that a round trip through volts would move
}

TEST_F(frmLimitsTest, TheTimerHookSetsNeedlesAndCaptionsFromTheSnapshot) {
  Open();
  struct Case {
    float remote, local, peci;
    std::int32_t fan;
    float th1, th2;
    std::vector<QString> captions;
  };
  // Captions start with a space unless the value is negative, and drop a leading zero (" .8V",
  // "-.25°C"). Needle 1 is set to the raw reading.
  for (const Case& c : {Case{0.0f, -0.25f, -20.0f, 2000, 0.8f, 1.234f, {" 0°C", "-.25°C", "-20°C", " 2000rpm", " .8V", " 1.234V"}},
                        Case{25.5f, 0.25f, 0.0f, 0, 0.0f, 2.248f, {" 25.5°C", " .25°C", " 0°C", " 0rpm", " 0V", " 2.248V"}}}) {
    gSnapshot.Temperature = {c.remote, c.local, c.peci};
    gSnapshot.FanSpeed = c.fan;
    gSnapshot.Voltage[0] = c.th1;
    gSnapshot.Voltage[1] = c.th2;
    qmx_board_log_clear();
    gTimerHooks.UpdateLimits();
    // The hook takes every value from gSnapshot, so no call reaches the board.
    EXPECT_EQ(qmx_board_log_count(), 0);  // the refresh never reaches the chip
    const std::vector<kit::LGauge*> gauges{form->ggeRemote, form->ggeLocal, form->ggePECI, form->ggeFan, form->ggeTH1, form->ggeTH2};
    const std::vector<double> readings{c.remote, c.local, c.peci, double(c.fan), c.th1, c.th2};
    for (std::size_t i = 0; i < gauges.size(); ++i) {
      EXPECT_EQ(gauges[i]->caption(), c.captions[i]) << i;
      EXPECT_EQ(Slider(gauges[i], 1), readings[i]) << i;
    }
  }
}

TEST_F(frmLimitsTest, StatusLightsFollowTheStatusBytes) {
  Open();
  struct Case {
    int byte, value;
    std::vector<int> lit;
  };
  // The cases show byte 0 bits 0 to 5 lighting lights 0 to 5, and byte 2 bits 0 to 6 lighting
  // lights 12 to 18. Bit 7 of bytes 1 and 2, and bit 0 of byte 1, light nothing. Each light stays
  // visible whatever the bytes hold.
  for (const Case& c : {Case{1, 0x01, {}}, Case{1, 0x02, {6}}, Case{1, 0x40, {11}}, Case{1, 0x81, {}},
                        Case{0, 0x03, {0, 1}}, Case{0, 0xC0, {}}, Case{0, 0x3F, {0, 1, 2, 3, 4, 5}},
                        Case{2, 0x7F, {12, 13, 14, 15, 16, 17, 18}}, Case{2, 0x80, {}}, Case{3, 0xFF, {19, 20, 21, 22, 23}},
                        Case{4, 0xF9, {24}}, Case{4, 0x06, {25, 26}}}) {
    // StatusReg is cleared each time, so only the case's one byte is set when the hook runs.
    gSnapshot.StatusReg = {};
    gSnapshot.StatusReg[c.byte] = static_cast<std::int16_t>(c.value);
    gTimerHooks.UpdateLimits();
    std::vector<int> lit;
    for (int i = 0; i < kStatusLightCount; ++i) {
      if (form->tglTempAlert[i]->value()) lit.push_back(i);
      EXPECT_TRUE(form->tglTempAlert[i]->isVisible());
    }
    EXPECT_EQ(lit, c.lit) << "byte " << c.byte << " = " << c.value;
  }
}

TEST_F(frmLimitsTest, AClickRebuildsItsMaskRegisterFromTheGroupsBoxes) {
  Set(0x30, 0xE1);
  Set(0x31, 0x80);
  Set(0x33, 0xF8);
  Open();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(form->chkMask[i]->isChecked());
  const auto click = [&](int index) {
    qmx_board_log_clear();
    QTest::mouseClick(form->chkMask[index], Qt::LeftButton);
  };
  click(0);  // "TACH"
  // Box 0 sets bit 1 of 0x30: 0xE1 becomes 0xE3.
  EXPECT_EQ(WritesSeen(), (Writes{{0x30, 0xE3}}));
  click(4);
  // The rebuild keeps only bit 7 from the chip's current 0x31 and takes every other bit from the
  // group's boxes. Boxes 4 and 10 then give 0xC1.
  Set(0x31, 0xBF);  // changed elsewhere: only the kept bit 7 survives the next click
  click(10);
  EXPECT_EQ(WritesSeen(), (Writes{{0x31, 0xC1}}));
  // The kept bits come from a single ReadSmbus made for that click.
  EXPECT_EQ(test::BoardCalls("ReadSmbus").size(), 1u);  // one read, one write
  click(10);
  EXPECT_EQ(WritesSeen(), (Writes{{0x31, 0x81}}));
  Set(0x33, 0xFF);  // kept bits set elsewhere stay
  click(17);  // ticks "PWRGD_FLT"; boxes 16 and 18 are clear
  // 0xFF becomes 0xFA: box 17 sets bit 1, and the clear boxes 16 and 18 clear bits 0 and 2.
  EXPECT_EQ(Get(0x33), 0xFA);
}

TEST_F(frmLimitsTest, TheMasterTimerRefreshesEveryHalfSecondUntilClosed) {
  clockStep = 0;
  clock = 100.0;
  Open();
  const auto tickAt = [&](double t, std::int32_t fan) {
    clock = t;
    gSnapshot.FanSpeed = fan;
    tmrMaster_Timer();
  };
  tickAt(100.0, 1000);
  EXPECT_EQ(form->ggeFan->caption(), " 1000rpm");
  // 0.45 s after the last refresh is short of the half second, so the caption still shows 1000.
  tickAt(100.45, 2000);
  EXPECT_EQ(form->ggeFan->caption(), " 1000rpm");  // not yet due
  tickAt(100.55, 3000);
  EXPECT_EQ(form->ggeFan->caption(), " 3000rpm");
  windows::Unload(form);
  EXPECT_FALSE(gLimitsOpen);
  int calls = 0;
  const auto hook = gTimerHooks.UpdateLimits;
  // The hook is wrapped after unload so that any further call to it is counted. The comma operator
  // increments calls and then runs the original hook.
  gTimerHooks.UpdateLimits = [&] { ++calls, hook(); };
  tickAt(102.0, 4000);
  EXPECT_EQ(calls, 0);
}

TEST_F(frmLimitsTest, ControlsCarryTheirNamesTabsAndTips) {
  Set(0x92, 0xEC);
  Open();
  // The THERM window reaches the tabs by name and brings up "Status".
  auto* tabs = windows::FindByName(names::Limits)->findChild<QTabWidget*>("SSTab1");
  ASSERT_EQ(tabs, form->SSTab1);
  EXPECT_EQ(tabs->count(), 4);
  const QStringList tabTexts{"Status", "Temp Limits", "Tach Limit", "THLimits"};
  const QStringList frames{"Frame3", "Frame4", "Frame5", "Frame1"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tabs->tabText(i), tabTexts[i]);
    EXPECT_NE(tabs->widget(i)->findChild<QGroupBox*>(frames[i]), nullptr) << i;
  }
  for (const char* name : {"ggeRemote", "ggeLocal", "ggePECI", "ggeFan", "ggeTH1", "ggeTH2"})
    EXPECT_EQ(form->findChild<kit::LGauge*>(name)->toolTip(), "Drag the sliders to change the limits") << name;
  for (int i = 0; i < kStatusLightCount; ++i)
    EXPECT_EQ(form->findChild<kit::Toggle*>(QString("tglTempAlert(%1)").arg(i))->toolTip(),
              "Interrupt Status: Green=OK, Red=Bad, Invisible=Disabled");
  for (int i = 0; i < kMaskBoxCount; ++i) {
    auto* box = form->findChild<QCheckBox*>(QString("chkMask(%1)").arg(i));
    ASSERT_NE(box, nullptr) << i;
    EXPECT_TRUE(box->text().isEmpty());
  }
  // Hovering a slider names its limit: on the TH gauges slider 2 is the high limit.
  EXPECT_EQ(form->ggeRemote->sliderText(2), "Low limit 0 °C");
  EXPECT_EQ(form->ggePECI->sliderText(4), "Tcontrol -20 °C");
  EXPECT_EQ(form->ggeFan->sliderText(3), "Minimum 0 rpm");
  EXPECT_EQ(form->ggeTH1->sliderText(2), "High limit 2.24 V");
  EXPECT_EQ(form->ggeTH2->sliderText(3), "Low limit 1.1 V");
  EXPECT_EQ(form->findChild<QLabel*>("lblTemp(3)"), nullptr);
  EXPECT_EQ(form->findChild<QLabel*>("lblTemp(1)")->text(), "RDY");
  EXPECT_EQ(form->findChild<QLabel*>("lblTherm(6)")->text(), "PH4_ON");
  EXPECT_EQ(form->findChild<QLabel*>("lblTherm(20)")->text(), "PWRGD_FLT");
  EXPECT_EQ(form->findChild<QLabel*>("Label6(3)")->text(), "TACH2");
  EXPECT_EQ(form->findChild<QLabel*>("Label5")->text(), "FAULT 4");
  // No caption is clipped and every frame lies inside its page.
  for (QLabel* label : form->findChildren<QLabel*>())
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->objectName().toStdString();
  for (int i = 0; i < 4; ++i) {
    form->SSTab1->setCurrentIndex(i);
    QApplication::processEvents();
    auto* frame = tabs->widget(i)->findChild<QGroupBox*>(frames[i]);
    // Each frame must fit inside its page and sit at the same twip position and size on every tab.
    EXPECT_TRUE(tabs->widget(i)->rect().contains(frame->geometry())) << i;
    // At 360, 720 twips in the tab control, whatever the tab bar's height and the pane's border.
    EXPECT_EQ(frame->mapTo(tabs, QPoint(0, 0)), QPoint(Px(360), Px(720))) << i;
    EXPECT_EQ(frame->size(), QSize(Px(6135), Px(4815))) << i;
  }
}

}  // namespace
}  // namespace qmx
