// Message boxes and file dialogs as the runtime builds them: each belongs to the program's window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/DialogOwner.h"
#include "platform/runtime/FileDialog.h"
#include "platform/runtime/MessageBoxQt.h"

namespace {

// The program's windows as the runtime may meet them: none yet, the splash (no frame), the main window.
enum class Owner { None, Frameless, Framed };

std::unique_ptr<QWidget> MakeOwner(Owner owner) {
  switch (owner) {
    case Owner::None: return nullptr;
    case Owner::Frameless: return std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    case Owner::Framed: return std::make_unique<QMainWindow>();
  }
  return nullptr;
}

// One kind of dialog: builds it and hands it to a check; the dialog is gone afterwards.
struct Kind {
  const char* name;
  std::function<void(const std::function<void(QDialog&)>&)> withDialog;
};

template <class Make>
Kind KindOf(const char* name, Make make) {
  return {name, [make](const std::function<void(QDialog&)>& check) {
            const auto dialog = make();
            check(*dialog);
          }};
}

constexpr const char* kFilter = "A (*.a)|*.a";

const Kind kKinds[] = {
    KindOf("OK box", [] { return rt::MakeMessageBox({"Note", rt::Buttons::OK, rt::Icon::Exclamation, "T"}); }),
    KindOf("Yes/No box", [] { return rt::MakeMessageBox({"Go on?", rt::Buttons::YesNo, rt::Icon::None, "T"}); }),
    KindOf("Open dialog", [] { return rt::MakeFileDialog({rt::FileDialogKind::Open, {}, kFilter}); }),
    KindOf("Open-or-create dialog", [] { return rt::MakeFileDialog({rt::FileDialogKind::OpenOrCreate, {}, kFilter}); }),
    KindOf("Save dialog", [] { return rt::MakeFileDialog({rt::FileDialogKind::Save, {}, kFilter}); }),
};

class DialogOwnerTest : public ::testing::Test {
 protected:
  void TearDown() override { rt::SetDialogOwner(nullptr); }
};

TEST_F(DialogOwnerTest, EveryKindBelongsToTheOwnerOfTheMoment) {
  for (Owner which : {Owner::None, Owner::Frameless, Owner::Framed}) {
    const auto owner = MakeOwner(which);
    rt::SetDialogOwner(owner.get());
    for (const Kind& kind : kKinds)
      kind.withDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), owner.get()) << kind.name << ", owner " << static_cast<int>(which);
        // Still a window of its own, over the owner rather than inside it.
        EXPECT_TRUE(dialog.isWindow()) << kind.name;
      });
  }
}

TEST_F(DialogOwnerTest, AnOwnerThatIsGoneLeavesTheDialogsWithoutOne) {
  auto owner = MakeOwner(Owner::Framed);
  rt::SetDialogOwner(owner.get());
  owner.reset();
  EXPECT_EQ(rt::DialogOwner(), nullptr);
  for (const Kind& kind : kKinds)
    kind.withDialog([&](QDialog& dialog) { EXPECT_EQ(dialog.parentWidget(), nullptr) << kind.name; });
}

// An owner destroyed first takes its dialogs along; the dialog's holder must not delete it again
// (AddressSanitizer reports a second delete).
TEST_F(DialogOwnerTest, AnOwnerDestroyedFirstTakesItsDialogAlong) {
  auto owner = MakeOwner(Owner::Framed);
  rt::SetDialogOwner(owner.get());
  auto box = rt::MakeMessageBox({"Note", rt::Buttons::OK, rt::Icon::None, "T"});
  auto dialog = rt::MakeFileDialog({rt::FileDialogKind::Save, {}, kFilter});
  QPointer<QMessageBox> boxAlive(box.get());
  QPointer<QFileDialog> dialogAlive(dialog.get());
  owner.reset();
  EXPECT_TRUE(boxAlive.isNull());
  EXPECT_TRUE(dialogAlive.isNull());
}

}  // namespace
