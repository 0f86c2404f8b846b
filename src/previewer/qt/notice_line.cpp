/*
 * Shows the state's notice text as a wrapped label in the window's column; sync compares before it
 * changes anything, so it can run after every update.
 */
#include "previewer/qt/notice_line.hpp"

#include <QBoxLayout>

#include "previewer/main_area_toolbar.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer::panels {

NoticeLine::NoticeLine(QWidget* window) : QLabel(window) {
  setObjectName(QStringLiteral("drawing.notice"));
  setWordWrap(true);
  // Characters such as < in the notice appear as written, not as markup.
  setTextFormat(Qt::PlainText);
  setStyleSheet(QStringLiteral("QLabel { padding: %1px; font-size: %2px; }")
                    .arg(static_cast<int>(kNoticePadding))
                    .arg(static_cast<int>(kNoticeTextSize)));
  // The size hint caps the height, so the drawing area gets the rest.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  if (auto* column = qobject_cast<QBoxLayout*>(window->layout())) column->insertWidget(0, this);
  hide();
}

void NoticeLine::sync(const PreviewerApp& app) {
  const std::optional<std::string>& notice = app.panels.notice_text;
  if (!notice) {
    if (isVisible()) hide();
    return;
  }
  const QString shown = QString::fromUtf8(notice->data(), static_cast<qsizetype>(notice->size()));
  if (text() != shown) setText(shown);
  // isHidden reads the label's own flag, so a notice set before the window is shown appears with
  // it.
  if (isHidden()) show();
}

}  // namespace vorn::previewer::panels
