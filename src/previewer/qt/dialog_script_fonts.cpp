/*
 * Gives Tibetan texts in dialogs their larger font at the moment a dialog is shown. One event
 * filter on the application object waits for the Show event of a QDialog and then walks all of
 * that dialog's child widgets, and a property set on each changed widget keeps a second showing
 * from changing it again.
 */
#include "previewer/qt/dialog_script_fonts.hpp"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QVariant>

#include "previewer/panels/qt/script_fonts.hpp"

namespace vorn::previewer {
namespace {

constexpr char kEnlarged[] = "vorn.tibetanFont";

// What a widget of a dialog shows as text: its label, its list's entries, its columns' names.
QString shown_text(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* box = qobject_cast<QComboBox*>(widget)) {
    QString all;
    for (int i = 0; i < box->count(); ++i) all += box->itemText(i);
    return all;
  }
  if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model()) {
    QString all;
    for (int i = 0; i < header->count(); ++i) all += header->model()->headerData(i, header->orientation()).toString();
    return all;
  }
  return {};
}

void enlarge_tibetan(QWidget* dialog) {
  QList<QWidget*> widgets = dialog->findChildren<QWidget*>();
  for (QWidget* widget : widgets) {
    // A marked widget already has its new font; taking that font's size as the base again could
    // make the text grow with each showing.
    if (widget->property(kEnlarged).toBool()) continue;
    const QString text = shown_text(widget);
    if (!panels::has_tibetan(text)) continue;
    // QFontInfo gives the size in pixels even for a font set in points, where QFont::pixelSize()
    // would be -1.
    widget->setFont(panels::font_for_text(widget->font(), QFontInfo(widget->font()).pixelSize(), text));
    widget->setProperty(kEnlarged, true);
  }
}

class DialogScriptFonts final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QDialog*>(watched)) enlarge_tibetan(dialog);
    }
    // False lets the event go on to its receiver.
    return false;
  }
};

}  // namespace

void enlarge_tibetan_in_dialogs() {
  static DialogScriptFonts* filter = nullptr;
  if (filter || !QApplication::instance()) return;
  filter = new DialogScriptFonts(QApplication::instance());
  QApplication::instance()->installEventFilter(filter);
}

}  // namespace vorn::previewer
