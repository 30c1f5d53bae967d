// Controls fitted to their window as the user makes it smaller, and back to their design as he makes
// it larger again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QTreeWidget>

#include "core/Twips.h"
#include "core/frmMain.h"
#include "core/frmRegMap.h"
#include "tests/mainwin/ProgramAtSize.h"
#include "tests/mainwin/ShownWhole.h"

namespace qmx {
namespace {

using test::ExpectShownWhole;

using WindowFittingTest = test::ProgramAtSize;

// A window that the user makes smaller keeps its frames and lists whole, each at its designed
// place; made larger again, they grow back to their designed sizes and no further.
TEST_P(WindowFittingTest, FramesFollowTheWindowsSizeUpToTheirDesign) {
  auto* form = static_cast<frmRegMap*>(windows::OpenByName(names::RegMap, true));
  ASSERT_NE(form, nullptr);
  QWidget* sub = form->parentWidget();
  QApplication::processEvents();
  const QRect opened = form->Frame1->geometry();
  const auto resize = [&](QSize size) {
    sub->resize(size);
    QApplication::processEvents();
  };
  // Smaller, yet with room for a part of every frame at its place.
  for (const QSize smaller : {QSize(-40, -90), QSize(-200, -150), QSize(0, -180)}) {
    SCOPED_TRACE(smaller.height());
    resize(form->OuterSize() + smaller);
    EXPECT_GT(ExpectShownWhole(form), 0);
    EXPECT_EQ(form->Frame1->pos(), QPoint(Px(120), Px(60)));
    EXPECT_EQ(form->TreeView1->pos(), QPoint(Px(120), Px(300)));
  }
  resize(form->OuterSize() + QSize(200, 200));
  EXPECT_EQ(form->Frame1->size(), QSize(Px(3615), Px(6795)));
  EXPECT_EQ(form->TreeView1->size(), QSize(Px(3375), Px(6375)));
  EXPECT_EQ(form->Frame6->size(), QSize(Px(4575), Px(3105)));
  resize(form->OuterSize());
  EXPECT_EQ(form->Frame1->geometry(), opened);
  ExpectShownWhole(form);
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, WindowFittingTest,
                         testing::Values(QSize(1600, 1000), QSize(1024, 768), QSize(640, 480), QSize(800, 340)),
                         test::SizeName);

}  // namespace
}  // namespace qmx
