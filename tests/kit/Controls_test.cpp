/*
 * Exercises three kit controls through their public calls and simulated mouse and key input: the
 * toggle's state, the slider's clamping, drag events and scale numbering, and the up-down's
 * stepping of a buddy line edit. Slider tests record signals in order through a small log. Up-down
 * tests watch both the control's Change signal and the buddy's textEdited, which tells program
 * writes apart from user-like edits.
 */
#include "platform/kit/GSlider.h"
#include "platform/kit/Toggle.h"
#include "platform/kit/UpDown.h"

#include "tests/kit/KitTestUtil.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>

using namespace kit;

TEST(Toggle, ShowsTheStateItIsGiven) {
  Toggle t;
  EXPECT_FALSE(t.value());
  t.setValue(true);
  EXPECT_TRUE(t.value());
  t.setValue(false);
  EXPECT_FALSE(t.value());
  // Only that the two colours differ is checked, not what they are.
  EXPECT_NE(Toggle::onColour(), Toggle::offColour());
}

namespace {
// Records the slider's events in the order they come.
struct SliderLog {
  // Each signal appends one letter, so a whole drag reads back as a string such as "DCCCU" and any
  // wrong order shows in one comparison.
  explicit SliderLog(GSlider* s) {
    QObject::connect(s, &GSlider::MouseDown, [this] { events += "D"; });
    QObject::connect(s, &GSlider::Change, [this] { events += "C"; });
    QObject::connect(s, &GSlider::MouseUp, [this] { events += "U"; });
  }
  std::string events;
};
}  // namespace

TEST(GSlider, ProgramSetsAreHeldInRangeAndRaiseNoEvent) {
  GSlider s;
  SliderLog log(&s);
  struct Case { double in, out; };
  // Values above 100 and below 0 are clamped to the ends and NaN falls to 0, so the range here is
  // 0 to 100; none of these program sets may emit a signal.
  for (const Case& c : {Case{50.5, 50.5}, Case{150, 100}, Case{-5, 0}, Case{NAN, 0}, Case{100, 100}}) {
    s.setValue(c.in);
    EXPECT_EQ(s.value(), c.out) << c.in;
  }
  EXPECT_EQ(log.events, "");
}

TEST(GSlider, ADragReportsDownEveryChangeAndUp) {
  struct Case { Qt::Orientation o; QSize size; };
  for (const Case& c : {Case{Qt::Vertical, {49, 209}}, Case{Qt::Horizontal, {145, 25}}}) {
    GSlider s(c.o);
    s.resize(c.size);
    s.show();
    SliderLog log(&s);
    const bool vertical = c.o == Qt::Vertical;
    const auto at = [&](double value) {
      // Maps a value from 0 to 100 linearly between the slider's own end pixels, so the points do
      // not depend on groove margins: value 50 lands halfway between the minimum and maximum
      // pixels.
      const double along = s.pixelOfMinimum() + (s.pixelOfMaximum() - s.pixelOfMinimum()) * value / 100;
      return vertical ? QPoint(c.size.width() / 2, int(std::lround(along)))
                      : QPoint(int(std::lround(along)), c.size.height() / 2);
    };
    QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, at(50));
    EXPECT_NEAR(s.value(), 50, 1);
    QTest::mouseMove(&s, at(75));
    EXPECT_NEAR(s.value(), 75, 1);
    QTest::mouseMove(&s, vertical ? QPoint(10, -400) : QPoint(900, 10));  // past the end
    EXPECT_EQ(s.value(), 100);
    QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, at(100));
    // The press at 50 gives D and C, each of the two moves gives C, and the release at 100 adds
    // only U because the value is already 100 there.
    EXPECT_EQ(log.events, "DCCCU");
    QTest::mouseMove(&s, at(20));  // no button held: no change
    EXPECT_EQ(s.value(), 100);
  }
}

TEST(GSlider, TheScaleIsNumberedAsDenselyAsTheNumbersFit) {
  struct Case { double per10, extent; int step; };
  for (const Case& c : {Case{19.6, 7, 10}, Case{13.3, 15, 20}, Case{13.3, 9.3, 10}, Case{5, 15, 50},
                        Case{2, 15, 100}, Case{1, 15, 0}}) {
    // The expected steps agree with taking the first of 10, 20, 50 and 100 whose spacing, per10
    // times step over 10, reaches extent, and 0 when none does: with per10 5 and extent 15, steps
    // 10 and 20 give 5 and 10 pixels, and 50 gives 25.
    EXPECT_EQ(sliderLabelStep(c.per10, c.extent), c.step) << c.per10 << " " << c.extent;
  }
  // The manual fan and heater sliders as the windows size them both carry numbers.
  GSlider v(Qt::Vertical), h(Qt::Horizontal), narrow(Qt::Vertical);
  v.resize(49, 209);
  h.resize(145, 25);
  narrow.resize(20, 209);
  EXPECT_GT(v.labelStep(), 0);
  EXPECT_GT(h.labelStep(), 0);
  EXPECT_EQ(narrow.labelStep(), 0);  // no room beside the groove: ticks only
}

TEST(UpDown, StepsTheWholeNumberAtTheStartOfTheText) {
  struct Case { const char* text; int delta, lo, hi; const char* out; };
  // The leading whole number is read, past spaces and with an optional sign, unreadable text
  // counts as 0, and the result is clamped to lo and hi: "150" minus 1 is 149, held to 100; "2.5"
  // plus 1 is 3; a 20-digit number is held at hi or, when negative, at lo.
  for (const Case& c : {Case{"50", 10, 10, 10000, "60"}, Case{"10000", 10, 10, 10000, "10000"},
                        Case{"15", -10, 10, 10000, "10"}, Case{"abc", 1, 0, 100, "1"},
                        Case{"", -1, -120, 0, "-1"}, Case{"2.5", 1, 0, 15, "3"}, Case{"3.5", -1, 0, 15, "3"},
                        Case{"  -63xyz", -1, -63, 127, "-63"}, Case{"150", -1, 0, 100, "100"},
                        Case{"1e99", 1, 0, 100, "2"}, Case{"99999999999999999999", 1, 0, 100, "100"},
                        Case{"-99999999999999999999", -1, -120, 0, "-120"}, Case{"+7", 1, 0, 100, "8"}}) {
    EXPECT_EQ(steppedText(c.text, c.delta, c.lo, c.hi), c.out) << c.text << " " << c.delta;
  }
}

TEST(UpDown, AStepWritesTheBoxAndCountsAsTheUsersEditButProgramTextDoesNot) {
  QWidget form;
  QLineEdit box(&form);
  box.setGeometry(20, 30, 60, 22);
  UpDown spin(&form);
  spin.setBuddy(&box);
  spin.setRange(10000, 10);  // reversed pair is put in order
  spin.setIncrement(10);
  form.resize(200, 100);
  form.show();
  QSignalSpy changed(&spin, &UpDown::Change);
  QSignalSpy edited(&box, &QLineEdit::textEdited);

  // setText is a program write, so neither Change nor textEdited fires, unlike the step that
  // follows.
  box.setText("50");
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(edited.count(), 0);
  spin.stepUp();
  EXPECT_EQ(box.text(), "60");
  // A click near the bottom edge steps down and one near the top steps up.
  QTest::mouseClick(&spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin.width() / 2, spin.height() - 3));
  EXPECT_EQ(box.text(), "50");
  QTest::mouseClick(&spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin.width() / 2, 3));
  EXPECT_EQ(box.text(), "60");
  // Each step, by call or by click, raised both signals once; the second textEdited carries the
  // text after the step down.
  EXPECT_EQ(changed.count(), 3);
  ASSERT_EQ(edited.count(), 3);  // one signal for the window: typed edits and steps alike
  EXPECT_EQ(edited.at(1).at(0).toString(), "50");

  // The box stays free text; the buttons stand against its right edge and follow it.
  QTest::keyClicks(&box, "x");
  EXPECT_EQ(box.text(), "60x");
  // Typing raises textEdited but not Change, so Change counts only steps.
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(edited.count(), 4);
  EXPECT_EQ(spin.geometry().left(), box.geometry().right() + 1);
  box.move(40, 60);
  EXPECT_EQ(spin.geometry().topLeft(), QPoint(box.geometry().right() + 1, 60));
}

TEST(UpDown, AStepThatLeavesTheNumberRaisesNothing) {
  QLineEdit box;
  UpDown spin;
  spin.setBuddy(&box);
  spin.setRange(0, 15);
  QSignalSpy changed(&spin, &UpDown::Change);
  QSignalSpy edited(&box, &QLineEdit::textEdited);
  struct Case { const char* text; int direction; const char* after; int raised; };
  // When the clamped number equals the one already there, the text is left as it is, suffix
  // included, and nothing is raised; "20" stepped up is clamped to 15, which differs from the
  // text, so it is written and both signals fire.
  for (const Case& c : {Case{"15", +1, "15", 0}, Case{"0", -1, "0", 0}, Case{"15 C", +1, "15 C", 0},
                        Case{"14", +1, "15", 1}, Case{"20", +1, "15", 1}, Case{"2.5", +1, "3", 1}}) {
    changed.clear();
    edited.clear();
    box.setText(c.text);
    if (c.direction > 0) spin.stepUp();
    else spin.stepDown();
    EXPECT_EQ(box.text(), c.after) << c.text;
    EXPECT_EQ(changed.count(), c.raised) << c.text;
    EXPECT_EQ(edited.count(), c.raised) << c.text;
  }
}

TEST(UpDown, WithoutABuddyAStepDoesNothing) {
  UpDown spin;
  QSignalSpy changed(&spin, &UpDown::Change);
  spin.stepUp();
  {
    QLineEdit box;
    spin.setBuddy(&box);
  }  // the box goes first
  spin.stepDown();
  // The buddy is released when the box is destroyed, so the later step has no box to write and
  // raises nothing.
  EXPECT_EQ(spin.buddy(), nullptr);
  EXPECT_EQ(changed.count(), 0);
}
