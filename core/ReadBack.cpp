// ShowReadBack: what a refresh keeps back while the user is in a control (see FormBuild.h).
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVariant>
#include <map>
#include <utility>

#include "core/FormBuild.h"
#include "platform/kit/LGauge.h"

namespace qmx {
namespace {

// The values kept back for one control, by key (a gauge's slider number; 0 for a box), each with
// what the control held when it came.
class ReadBackKeeper : public QObject {
 public:
  // The keeper of `control`, made on first use.
  template <class Keeper, class Control>
  static Keeper& Of(Control* control) {
    for (QObject* child : control->children())
      if (auto* keeper = dynamic_cast<Keeper*>(child)) return *keeper;
    return *new Keeper(control);
  }

  void Show(int key, const QVariant& value) {
    if (Held(key)) {
      pending_[key] = {value, Get(key)};
      return;
    }
    pending_.erase(key);
    if (Get(key) != value) Set(key, value);
  }

 protected:
  explicit ReadBackKeeper(QWidget* control) : QObject(control), control_(control) { control->installEventFilter(this); }

  virtual QVariant Get(int key) const = 0;
  virtual void Set(int key, const QVariant& value) = 0;
  virtual bool Held(int key) const = 0;
  // Whether the user lets go of the control with this event.
  virtual bool LetsGo(QEvent* event) = 0;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != control_ || !LetsGo(event)) return false;
    // The control handles its own leaving first: a release may write the dragged value and read it
    // back, and that shows at once. Then what was kept and still holds shows. (Filters installed on
    // the control before this one do not see this event.)
    static_cast<QObject*>(control_)->event(event);
    ShowKept();
    return true;
  }

 private:
  struct Kept {
    QVariant value;
    QVariant seen;  // what the control held when the value came
  };

  void ShowKept() {
    std::map<int, Kept> kept;
    kept.swap(pending_);
    for (auto& [key, value] : kept) {
      if (Held(key)) {
        pending_.emplace(key, std::move(value));  // a value that came meanwhile is newer
        continue;
      }
      const QVariant now = Get(key);
      // Changed since it came, it was read for what the control held then.
      if (now == value.seen && now != value.value) Set(key, value.value);
    }
  }

  QWidget* control_;
  std::map<int, Kept> pending_;
};

// A box is held from the moment it takes keyboard focus until the user moves it elsewhere; its own
// menu or another program in front only borrows the focus, and the user comes back to the box.
class BoxKeeper final : public ReadBackKeeper {
 public:
  explicit BoxKeeper(QLineEdit* box) : ReadBackKeeper(box), box_(box), in_(box->window()->focusWidget() == box) {}

 private:
  QVariant Get(int) const override { return box_->text(); }
  void Set(int, const QVariant& value) override { box_->setText(value.toString()); }
  // Still where the keyboard goes in its window: focus that moved while the window was in the
  // background reaches the box as no event.
  bool Held(int) const override { return in_ && box_->window()->focusWidget() == box_; }
  bool LetsGo(QEvent* event) override {
    if (event->type() == QEvent::FocusIn) in_ = true;
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
    in_ = false;
    return true;
  }

  QLineEdit* box_;
  bool in_;
};

// A limit slider is held while the user holds it down with the left button.
class GaugeKeeper final : public ReadBackKeeper {
 public:
  explicit GaugeKeeper(kit::LGauge* gauge) : ReadBackKeeper(gauge), gauge_(gauge) {}

 private:
  QVariant Get(int slider) const override {
    const int selected = gauge_->selectedNeedle();
    gauge_->selectNeedle(slider);
    const double value = gauge_->value();
    gauge_->selectNeedle(selected);
    return value;
  }
  void Set(int slider, const QVariant& value) override {
    const int selected = gauge_->selectedNeedle();
    gauge_->selectNeedle(slider);
    gauge_->setValue(value.toDouble());
    gauge_->selectNeedle(selected);
  }
  bool Held(int slider) const override { return gauge_->draggedSlider() == slider; }
  bool LetsGo(QEvent* event) override {
    return event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
  }

  kit::LGauge* gauge_;
};

}  // namespace

void ShowReadBack(QLineEdit* box, const QString& text) { ReadBackKeeper::Of<BoxKeeper>(box).Show(0, text); }

void ShowReadBack(kit::LGauge* gauge, int slider, double value) {
  ReadBackKeeper::Of<GaugeKeeper>(gauge).Show(slider, value);
}

}  // namespace qmx
