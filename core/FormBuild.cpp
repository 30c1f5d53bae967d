#include "core/FormBuild.h"

namespace qmx {

QString ArrayName(const QString& name, int index) { return QString("%1(%2)").arg(name).arg(index); }

void Place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QLabel* Caption(const QString& text, QWidget* parent, int left, int top, int width, int height) {
  QLabel* label = Caption(text, parent);
  Place(label, left, top, width, height);
  return label;
}

void FillList(QComboBox* list, std::initializer_list<const char*> items) {
  for (const char* item : items) list->addItem(QString::fromUtf8(item));
}

QComboBox* List(QWidget* parent, const QString& name, std::initializer_list<const char*> items) {
  auto* list = Named(new QComboBox(parent), name);
  FillList(list, items);
  return list;
}

void SetFormSize(Form* form, int widthTwips, int heightTwips) { form->SetOuterSize(QSize(Px(widthTwips), Px(heightTwips))); }

}  // namespace qmx
