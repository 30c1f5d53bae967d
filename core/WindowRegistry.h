// The windows of the program: each child window is one instance at most, loaded on demand.
// Every opener goes through here: load (construct, run the load step, note the load order), show,
// bring to front, unload (run the unload step, destroy), and "is it loaded".
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

namespace qmx {

// A child window. Its load step runs after construction, its unload step before destruction.
class Form : public QWidget {
  Q_OBJECT
 public:
  explicit Form(QWidget* parent = nullptr);
  virtual void Form_Load() {}
  virtual void Form_Unload() {}

  // The window's outer size (its frame, title bar included) in pixels; empty until set.
  QSize OuterSize() const { return outerSize_; }
  void SetOuterSize(QSize size);

 protected:
  // The user's close unloads the window.
  void closeEvent(QCloseEvent* event) override;

 private:
  QSize outerSize_;
};

namespace windows {

using Factory = std::function<Form*()>;

Form* Load(std::type_index type, const Factory& factory);
Form* Find(std::type_index type);
void Show(Form* form);
void Raise(Form* form);
// Puts a shown window's frame at a designed place; the host keeps it inside its area where it fits.
void MoveTo(Form* form, QPoint topLeft);
void Unload(Form* form);
// Unloads each of `forms` and loads and shows it again, in the order given, so that it reads the
// chip anew. Each comes back as the user left it: where its frame was, in its frame's state, at its
// place in the stacking order (the active window stays active) and on the page it showed of each
// named tab control.
void Reload(const std::vector<Form*>& forms);
// Loaded child windows, oldest load first.
std::vector<Form*> LoadedInOrder();

template <class T>
T* Load() {
  return static_cast<T*>(Load(typeid(T), [] { return new T(); }));
}
template <class T>
T* Find() {
  return static_cast<T*>(Find(typeid(T)));
}
template <class T>
bool IsLoaded() {
  return Find<T>() != nullptr;
}
// Load if needed, show, and bring to front when asked.
template <class T>
T* Open(bool raise) {
  T* form = Load<T>();
  if (form == nullptr) return nullptr;
  Show(form);
  if (raise) Raise(form);
  return form;
}

// Windows known by name, so that openers need not know their class (the main window's menus open
// windows of every subsystem). Opening an unknown name does nothing.
void Register(const std::string& name, std::type_index type, Factory factory);
template <class T>
void Register(const std::string& name) {
  Register(name, typeid(T), [] { return new T(); });
}
Form* LoadByName(const std::string& name);
Form* FindByName(const std::string& name);
Form* OpenByName(const std::string& name, bool raise);
// Name under which a loaded window's class was registered, or empty.
std::string NameOf(Form* form);

// Where child windows show: the main window installs its MDI area here.
void SetHost(std::function<void(Form*)> show, std::function<void(Form*)> raise,
             std::function<void(Form*, QPoint)> moveTo = nullptr);
// The main window takes part in "unload every window" with its own unload step.
void SetMainWindowUnload(std::function<void()> unload);
void ResetRegistry();

}  // namespace windows
}  // namespace qmx
