#include "core/WindowRegistry.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <algorithm>
#include <utility>

#include "core/WindowList.h"

namespace qmx {
namespace {

struct Entry {
  std::type_index type;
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
  gLoaded.push_back({type, form});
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
  QWidget* outer = form->parentWidget();
  if (qobject_cast<QMdiSubWindow*>(outer) == nullptr) outer = form;
  outer->hide();
  outer->deleteLater();
  gUnloading = wasUnloading;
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
