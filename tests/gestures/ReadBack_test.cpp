// A value that the chip reads back never takes the user's place: every text box and limit slider
// that a refresh sets, in every window, typed or dragged with refreshes coming in between, writes
// exactly what the user made of it to the register he named, and shows the read-back once he leaves.
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/FormBuild.h"
#include "core/frmMain.h"
#include "core/frmRegMap.h"
#include "monitor/LimitFormSubs.h"
#include "platform/kit/GSlider.h"
#include "platform/kit/KitGeometry.h"
#include "platform/kit/LGauge.h"
#include "tests/core/Board.h"
#include "tests/core/ProgramFixture.h"
#include "tests/faults/Session.h"
#include "tests/gestures/Gestures.h"

namespace qmx {
namespace {

using test::Mouse;
using test::ShowPage;

constexpr int kChip = 0x2E;

// One control's gesture in two parts, then the user's commit; `expected` holds the register and
// value of each write it must end with (every other write must leave its register as it was).
struct Row {
  const char* window;
  QString control;
  std::function<void(QWidget*)> first, rest, commit;
  std::map<int, int> expected;
  QString shown;  // the control's text or the slider's value once the user has left it
};

// As the user does it: a click into the box puts the keyboard there.
void Focus(QLineEdit* box) {
  box->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
}

// Clicks into the box, types over its text, and later types the rest.
Row Typed(const char* window, const QString& box, const QString& first, const QString& rest,
          std::function<void(QWidget*)> commit, std::map<int, int> expected, const QString& shown) {
  return {window,
          box,
          [first](QWidget* control) {
            auto* edit = static_cast<QLineEdit*>(control);
            Focus(edit);
            edit->selectAll();
            QTest::keyClicks(edit, first);
          },
          [rest](QWidget* control) { QTest::keyClicks(control, rest); },
          std::move(commit),
          std::move(expected),
          shown};
}

// How a gauge's slider shows in a control's state.
QString SliderText(int slider, double value) { return QString("@%1=%2 ").arg(slider).arg(value); }

// Where a gauge shows `value` on its scale.
QPointF GaugePoint(kit::LGauge* gauge, int slider, double value) {
  const kit::GaugeLayout g = gauge->currentLayout();
  return {gauge->sliderMarker(slider).x(),
          kit::valueToPixel(value, {gauge->minimum(), gauge->maximum()}, g.scaleBottom, g.scaleTop)};
}

// Presses the slider's marker, drags it to `first`, later on to `rest`, and lets go.
Row Dragged(const char* gauge, int slider, double first, double rest, std::map<int, int> expected) {
  auto part = [slider](double value) {
    return [slider, value](QWidget* control) {
      auto* g = static_cast<kit::LGauge*>(control);
      Mouse(g, QEvent::MouseMove, GaugePoint(g, slider, value), Qt::NoButton, Qt::LeftButton);
    };
  };
  return {names::Limits,
          gauge,
          [slider, part, first](QWidget* control) {
            auto* g = static_cast<kit::LGauge*>(control);
            Mouse(g, QEvent::MouseButtonPress, g->sliderMarker(slider), Qt::LeftButton, Qt::LeftButton);
            ASSERT_EQ(g->draggedSlider(), slider);
            part(first)(control);
          },
          part(rest),
          [slider, rest](QWidget* control) {
            auto* g = static_cast<kit::LGauge*>(control);
            Mouse(g, QEvent::MouseButtonRelease, GaugePoint(g, slider, rest), Qt::LeftButton, Qt::NoButton);
          },
          std::move(expected),
          SliderText(slider, rest)};
}

class ReadBackTest : public test::ProgramOnBoard {
 protected:
  void SetUp() override {
    ProgramOnBoard::SetUp();
    QApplication::setActiveWindow(gMainWindow);  // the user types into the program's windows
  }

  // Everything that sets controls from the chip: each master-timer activity once (the register
  // map's continuous read among them) and the limits window's read-back after a write.
  void Refresh() {
    clock += 2.0;
    tmrMaster_Timer();
    RefreshTempLimits();
    RefreshTachLimit();
    RefreshTHLimits();
  }

  // What a text box or a control that the user moves holds; empty for every other control.
  static QString State(QWidget* w) {
    if (auto* box = qobject_cast<QLineEdit*>(w)) return box->isReadOnly() ? QString() : box->text();
    if (auto* gauge = qobject_cast<kit::LGauge*>(w)) {
      QString values;
      for (int n = kit::LGauge::kFirstSlider; n <= kit::LGauge::kLastSlider; ++n) {
        gauge->selectNeedle(n);
        values += SliderText(n, gauge->value());
      }
      return values;
    }
    if (auto* slider = qobject_cast<kit::GSlider*>(w)) return QString::number(slider->value());
    if (auto* slider = qobject_cast<QAbstractSlider*>(w))
      return qobject_cast<QScrollBar*>(w) ? QString() : QString::number(slider->value());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->text();
    return {};
  }
};

// The register map with "Continuous Read" ticked and register 75 named in its address box.
void ReadingRegister75(Form* form) {
  auto* map = static_cast<frmRegMap*>(form);
  map->chkContRead->setChecked(true);
  map->txtReadAddr->setText("75");
}

// The user clicks into Value(Dec), types 100 and presses Enter.
void Write100(QWidget*) {
  frmRegMap* map = windows::Find<frmRegMap>();
  Focus(map->txtDec);
  map->txtDec->selectAll();
  QTest::keyClicks(map->txtDec, "100");
  QTest::keyClick(map->txtDec, Qt::Key_Return);
}

void Enter(QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }

// The user moves on to the next control with Tab.
void TabAway(QWidget* box) {
  QTest::keyClick(box, Qt::Key_Tab);
  EXPECT_FALSE(box->hasFocus());
}

std::vector<Row> Rows() {
  std::vector<Row> rows = {
      Typed(names::RegMap, "txtReadAddr", "7", "5", Write100, {{0x75, 100}}, "75h"),
      Typed(names::RegMap, "txtDevAddr", "2", "E", Write100, {{0x75, 100}}, "2E"),
      Typed(names::RegMap, "txtDec", "1", "00", Enter, {{0x75, 100}}, "100"),
      Typed(names::RegMap, "txtHex", "6", "4", Enter, {{0x75, 0x64}}, "64"),
  };
  // The automatic control window writes each keystroke; 50 % is 127.
  const std::pair<const char*, int> duties[] = {{"txtMinPWM", 0x7F}, {"txtMaxPWM", 0x81}, {"txtManualPWM", 0x83}};
  for (int fan = 0; fan < 2; ++fan)
    for (const auto& [box, reg] : duties)
      rows.push_back(Typed(names::AutoGraph, ArrayName(box, fan), "5", "0", TabAway, {{reg + fan, 127}}, "50"));
  // Each limit slider of the limits window: 100 °C is 164, -30 °C in PECI's signed byte 226, 1.5 V
  // the TH code 171, and 3000 rpm the tach count 1800 (0x0708).
  for (int i = 0; i < 3; ++i) {
    const int slider = kit::LGauge::kFirstSlider + i;
    rows.push_back(Dragged("ggeRemote", slider, 60, 100, {{0x6C + i, 164}}));
    rows.push_back(Dragged("ggeLocal", slider, 60, 100, {{0x6F + i, 164}}));
    rows.push_back(Dragged("ggePECI", slider, -60, -30, {{i < 2 ? 0x8E + i : 0x92, 226}}));
    rows.push_back(Dragged("ggeTH1", slider, 0.9, 1.5, {{0x74 + i, 171}}));
    rows.push_back(Dragged("ggeTH2", slider, 0.9, 1.5, {{0x77 + i, 171}}));
  }
  rows.push_back(Dragged("ggeFan", 3, 6000, 3000, {{0x7D, 0x08}, {0x7E, 0x07}}));
  return rows;
}

TEST_F(ReadBackTest, RefreshesWhileTheUserTypesOrDragsNeverChangeWhatHeWrites) {
  const std::vector<Row> rows = Rows();
  for (const bool alsoBeforeCommit : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.window) + " " + row.control.toStdString() +
                   (alsoBeforeCommit ? ", refreshed again before the commit" : ""));
      Form* form = Open(row.window);
      ASSERT_NE(form, nullptr);
      if (row.window == std::string(names::RegMap)) ReadingRegister75(form);
      QWidget* control = form->findChild<QWidget*>(row.control);
      ASSERT_NE(control, nullptr);
      ShowPage(control);
      // The chip holds something else than the user is going to write: a refresh shows that.
      for (const auto& [reg, value] : row.expected) qmx_board_set_register(kChip, reg, value ^ 0x24);
      std::map<int, int> before;
      for (int reg = 0; reg < 256; ++reg) before[reg] = qmx_board_get_register(kChip, reg);
      qmx_board_log_clear();

      row.first(control);
      Refresh();
      row.rest(control);
      if (alsoBeforeCommit) Refresh();
      row.commit(control);

      std::map<int, int> last;
      for (const QmxBoardCall& call : test::BoardCalls("WriteSmbus")) {
        EXPECT_EQ(call.args[0], kChip);
        last[call.args[1]] = call.args[2];
      }
      for (const auto& [reg, value] : row.expected) {
        const auto written = last.find(reg);
        EXPECT_TRUE(written != last.end() && written->second == value) << "register " << reg;
      }
      for (const auto& [reg, value] : last) {
        if (!row.expected.count(reg)) {
          EXPECT_EQ(value, before[reg]) << "register " << reg << " written";
        }
      }
      // Once the user has left it, the control shows what the chip holds.
      const QString state = State(control);
      EXPECT_TRUE(qobject_cast<QLineEdit*>(control) ? state == row.shown : state.contains(row.shown))
          << state.toStdString();
    }
  }

  // The rows hold every text box and slider that a refresh sets in any window: with the user in
  // none of them and every register changed on the chip, a refresh touches no other.
  std::set<QString> covered;
  for (const Row& row : rows) covered.insert(row.control);
  std::vector<std::pair<const char*, QWidget*>> controls;
  for (const char* name : test::kSessionWindows) {
    Form* form = Open(name);
    ASSERT_NE(form, nullptr) << name;
    for (QWidget* w : form->findChildren<QWidget*>())
      if (!State(w).isEmpty()) controls.emplace_back(name, w);
  }
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  windows::Find<frmRegMap>()->txtReadAddr->setText("75");
  for (int reg = 0; reg < 256; ++reg) qmx_board_set_register(kChip, reg, qmx_board_get_register(kChip, reg) ^ 0x5A);
  std::vector<QString> states;
  for (const auto& [name, w] : controls) states.push_back(State(w));
  Refresh();
  int touched = 0;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const auto& [name, w] = controls[i];
    if (State(w) == states[i]) continue;
    ++touched;
    EXPECT_TRUE(covered.count(w->objectName())) << name << " " << w->objectName().toStdString();
  }
  EXPECT_GT(touched, 10);
}

// Turning to another program for a moment, or holding a slider without moving it, keeps the user in
// the control; the read-back shows when he lets go of it.
TEST_F(ReadBackTest, TheUserStaysInAControlWhileAwayOrHoldingItStill) {
  auto* map = static_cast<frmRegMap*>(Open(names::RegMap));
  ASSERT_NE(map, nullptr);
  ReadingRegister75(map);
  Focus(map->txtReadAddr);
  map->txtReadAddr->selectAll();
  QTest::keyClicks(map->txtReadAddr, "7");
  QApplication::setActiveWindow(nullptr);
  ASSERT_FALSE(map->txtReadAddr->hasFocus());
  Refresh();
  EXPECT_EQ(map->txtReadAddr->text().toStdString(), "7");
  QApplication::setActiveWindow(gMainWindow);
  ASSERT_TRUE(map->txtReadAddr->hasFocus());
  QTest::keyClicks(map->txtReadAddr, "5");
  qmx_board_log_clear();
  Write100(map);
  const auto writes = test::BoardCalls("WriteSmbus");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(test::Args(writes[0]), (std::vector<int>{kChip, 0x75, 100}));
  EXPECT_EQ(map->txtReadAddr->text().toStdString(), "75h");

  auto* gauge = Open(names::Limits)->findChild<kit::LGauge*>("ggeRemote");
  ASSERT_NE(gauge, nullptr);
  ShowPage(gauge);
  const auto high = [gauge] {
    gauge->selectNeedle(3);
    return gauge->value();
  };
  const double before = high();
  qmx_board_set_register(kChip, 0x6D, 64 + 48);  // the high limit changes on the chip: 48 °C
  const QPointF marker = gauge->sliderMarker(3);
  Mouse(gauge, QEvent::MouseButtonPress, marker, Qt::LeftButton, Qt::LeftButton);
  Refresh();
  EXPECT_EQ(high(), before);
  qmx_board_log_clear();
  Mouse(gauge, QEvent::MouseButtonRelease, marker, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(high(), 48);
  EXPECT_TRUE(test::BoardCalls("WriteSmbus").empty());  // let go where it was: nothing to write
}

}  // namespace
}  // namespace qmx
