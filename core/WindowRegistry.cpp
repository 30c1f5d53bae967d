#include "core/WindowRegistry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabWidget>
#include <algorithm>
#include <map>
#include <utility>

#include "core/WindowList.h"

namespace qmx {
namespace {

struct Entry {
  std::type_index type;
  windows::Factory factory;  // to load it anew
  Form* form;
};

std::vector<Entry> gLoaded;  // in load order
struct Known {
  std::string name;
  std::type_index type;
  windows::Factory factory;
};
std::vector<Known> gKnown;

const Known* KnownByName(const std::string& name) {
  for (const Known& k : gKnown)
    if (k.name == name) return &k;
  return nullptr;
}
std::function<void(Form*)> gShow;
std::function<void(Form*)> gRaise;
std::function<void(Form*, QPoint)> gMoveTo;
std::function<void()> gMainUnload;
bool gUnloading = false;

const Entry* EntryOf(const Form* form) {
  for (const Entry& e : gLoaded)
    if (e.form == form) return &e;
  return nullptr;
}

QMdiSubWindow* SubWindowOf(const Form* form) { return qobject_cast<QMdiSubWindow*>(form->parentWidget()); }

// What shows a window: its sub-window in the MDI area, else the window itself.
QWidget* Outer(Form* form) {
  if (QMdiSubWindow* sub = SubWindowOf(form)) return sub;
  return form;
}

// How far the MDI area is scrolled. A frame's place plus this stays put while the area scrolls, also
// when its scroll range shrinks and grows back as frames go and come.
QPoint Scrolled(const QMdiArea* area) {
  if (area == nullptr) return {};
  return {area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()};
}

// The MDI area's child windows, bottom first, the active one and the scroll position.
struct Workspace {
  QMdiArea* area = nullptr;
  std::vector<Form*> order;
  Form* active = nullptr;
  QPoint scrolled;
};

Workspace WorkspaceOf(const std::vector<Form*>& forms) {
  Workspace space;
  for (const Form* form : forms)
    if (QMdiSubWindow* sub = SubWindowOf(form); sub != nullptr && sub->mdiArea() != nullptr) {
      space.area = sub->mdiArea();
      break;
    }
  if (space.area == nullptr) return space;
  for (QMdiSubWindow* sub : space.area->subWindowList(QMdiArea::StackingOrder))
    if (auto* form = qobject_cast<Form*>(sub->widget())) space.order.push_back(form);
  if (QMdiSubWindow* active = space.area->activeSubWindow()) space.active = qobject_cast<Form*>(active->widget());
  space.scrolled = Scrolled(space.area);
  return space;
}

constexpr Qt::WindowStates kMinMax = Qt::WindowMinimized | Qt::WindowMaximized;

// How the user left a window, to show it so again once it is loaded anew.
struct Kept {
  Form* form;
  std::type_index type;
  windows::Factory factory;
  // Its normal place. Normal and maximized, on the whole workspace as if it were not scrolled: the
  // area moves normal frames as it scrolls, and maximizing keeps a frame's place on the whole
  // workspace, which restoring shows in the visible part however far it is scrolled then.
  // Minimized, in the visible part: the area keeps that place as it is while it scrolls.
  QRect frame;
  Qt::WindowStates state;
  std::vector<std::pair<QString, int>> pages;  // tab control's name, current index
};

QMdiArea* AreaOf(const Form* form) {
  const QMdiSubWindow* sub = SubWindowOf(form);
  return sub != nullptr ? sub->mdiArea() : nullptr;
}

Kept Keep(Form* form) {
  const Entry* entry = EntryOf(form);
  Kept kept{form, entry->type, entry->factory, {}, {}, {}};
  QWidget* outer = Outer(form);
  kept.state = outer->windowState();
  if (kept.state & kMinMax) {
    // Its normal place shows only once restored, where the user's restore would show it; the
    // window goes away soon.
    outer->showNormal();
    kept.frame = outer->geometry();
  } else {
    // With the scroll position of this moment: a window restored just before may have changed the
    // scroll range, and the area moved every frame with it.
    kept.frame = outer->geometry().translated(Scrolled(AreaOf(form)));
  }
  for (const QTabWidget* tabs : form->findChildren<QTabWidget*>())
    if (!tabs->objectName().isEmpty()) kept.pages.emplace_back(tabs->objectName(), tabs->currentIndex());
  return kept;
}

void ShowPages(Form* form, const Kept& kept) {
  // A page change runs the window's own reaction, as the user's choice does; the second round puts
  // back a page that another control's reaction turned.
  for (int round = 0; round < 2; ++round)
    for (const auto& [name, index] : kept.pages) {
      auto* tabs = form->findChild<QTabWidget*>(name);
      if (tabs != nullptr && tabs->currentIndex() != index) tabs->setCurrentIndex(index);
    }
}

void ShowInPlace(Form* form, const Kept& kept) {
  QWidget* outer = Outer(form);
  if (kept.state & Qt::WindowMinimized) {
    outer->setGeometry(kept.frame);
    outer->showMinimized();
    return;
  }
  outer->setGeometry(kept.frame.translated(-Scrolled(AreaOf(form))));
  if (kept.state & Qt::WindowMaximized) outer->showMaximized();
}

// Puts back the stacking order, the active window and the scroll position.
void Restore(const Workspace& space, const std::map<Form*, Form*>& reloaded) {
  if (space.area == nullptr) return;
  // The frame that shows a window now, if it is still loaded and in a frame.
  const auto frameNow = [&](Form* form) -> QMdiSubWindow* {
    const auto it = reloaded.find(form);
    if (it != reloaded.end()) form = it->second;
    return form != nullptr && EntryOf(form) != nullptr ? SubWindowOf(form) : nullptr;
  };
  if (space.active != nullptr)
    if (QMdiSubWindow* active = frameNow(space.active)) space.area->setActiveSubWindow(active);
  for (Form* form : space.order)
    if (QMdiSubWindow* frame = frameNow(form)) frame->raise();
  space.area->horizontalScrollBar()->setValue(space.scrolled.x());
  space.area->verticalScrollBar()->setValue(space.scrolled.y());
}

}  // namespace

Form::Form(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_DeleteOnClose, false); }

void Form::SetOuterSize(QSize size) {
  outerSize_ = size;
  // Inside the MDI area the sub-window is the frame; a bare window has none.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->resize(size);
  else resize(size);
}

void Form::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (!gUnloading) windows::Unload(this);
}

namespace windows {

Form* Load(std::type_index type, const Factory& factory) {
  if (Form* existing = Find(type)) return existing;
  Form* form = factory();
  gLoaded.push_back({type, factory, form});
  form->Form_Load();
  return Find(type) == form ? form : nullptr;  // a load step may unload its own window
}

Form* Find(std::type_index type) {
  for (const Entry& e : gLoaded)
    if (e.type == type) return e.form;
  return nullptr;
}

void Show(Form* form) {
  if (form == nullptr) return;
  if (gShow) gShow(form);
  else form->show();
}

void Raise(Form* form) {
  if (form == nullptr) return;
  if (gRaise) gRaise(form);
  else form->raise();
}

void MoveTo(Form* form, QPoint topLeft) {
  if (form == nullptr) return;
  if (gMoveTo) gMoveTo(form, topLeft);
  else if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) sub->move(topLeft);
  else form->move(topLeft);
}

void Unload(Form* form) {
  auto it = std::find_if(gLoaded.begin(), gLoaded.end(), [form](const Entry& e) { return e.form == form; });
  if (it == gLoaded.end()) return;
  gLoaded.erase(it);
  const bool wasUnloading = gUnloading;
  gUnloading = true;
  form->Form_Unload();
  // A form shown in the MDI area sits inside a sub-window, which goes with it. Destruction waits
  // for the event loop: the unload may come from the form's own button or its sub-window's close.
  QWidget* outer = Outer(form);
  outer->hide();
  outer->deleteLater();
  gUnloading = wasUnloading;
}

void Reload(const std::vector<Form*>& forms) {
  const Workspace space = WorkspaceOf(forms);
  // While a frame is maximized the area maximizes every frame it activates, and showing a window
  // activates it: each reloaded one would take the whole area and, once restored, its first place.
  const bool maximizesOnActivation =
      space.area != nullptr && !space.area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  if (maximizesOnActivation) space.area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
  // Every window is read before any goes: a window that goes changes the area's scroll range, and
  // the area moves the frames still there with it.
  std::vector<Kept> keep;
  for (Form* form : forms)
    if (EntryOf(form) != nullptr) keep.push_back(Keep(form));
  std::map<Form*, Form*> reloaded;  // old form to its new one, or null when it did not load
  for (const Kept& kept : keep) {
    if (EntryOf(kept.form) == nullptr) continue;  // an earlier window's unload step took it along
    Unload(kept.form);
    Form* again = Load(kept.type, kept.factory);
    reloaded[kept.form] = again;
    if (again == nullptr) continue;
    ShowPages(again, kept);
    Show(again);
    ShowInPlace(again, kept);
  }
  Restore(space, reloaded);
  if (maximizesOnActivation) space.area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
}

std::vector<Form*> LoadedInOrder() {
  std::vector<Form*> forms;
  for (const Entry& e : gLoaded) forms.push_back(e.form);
  return forms;
}

void Register(const std::string& name, std::type_index type, Factory factory) {
  for (Known& k : gKnown)
    if (k.name == name) {
      k.type = type;
      k.factory = std::move(factory);
      return;
    }
  gKnown.push_back({name, type, std::move(factory)});
}

Form* LoadByName(const std::string& name) {
  const Known* known = KnownByName(name);
  return known ? Load(known->type, known->factory) : nullptr;
}

Form* FindByName(const std::string& name) {
  const Known* known = KnownByName(name);
  return known ? Find(known->type) : nullptr;
}

Form* OpenByName(const std::string& name, bool raise) {
  Form* form = LoadByName(name);
  if (form == nullptr) return nullptr;
  Show(form);
  if (raise) Raise(form);
  return form;
}

std::string NameOf(Form* form) {
  for (const Entry& e : gLoaded)
    if (e.form == form)
      for (const Known& k : gKnown)
        if (k.type == e.type) return k.name;
  return {};
}

void SetHost(std::function<void(Form*)> show, std::function<void(Form*)> raise,
             std::function<void(Form*, QPoint)> moveTo) {
  gShow = std::move(show);
  gRaise = std::move(raise);
  gMoveTo = std::move(moveTo);
}

void SetMainWindowUnload(std::function<void()> unload) { gMainUnload = std::move(unload); }

void ResetRegistry() {
  while (!gLoaded.empty()) Unload(gLoaded.back().form);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gShow = nullptr;
  gRaise = nullptr;
  gMoveTo = nullptr;
  gMainUnload = nullptr;
}

}  // namespace windows

void UnloadAllWindows() {
  for (Form* form : windows::LoadedInOrder()) windows::Unload(form);
  if (auto unload = std::exchange(gMainUnload, nullptr)) unload();
}

}  // namespace qmx
