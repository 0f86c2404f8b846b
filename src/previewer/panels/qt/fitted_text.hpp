#pragma once

// A label, button or tick box whose one-line text never widens the panel past its window: the
// widget asks for the room its whole text needs and may be given less. A button then breaks its
// text into two lines where two lines fit; otherwise the text is cut with an ellipsis and the
// whole text becomes the tooltip. (The panel's own texts are written to fit; the ellipsis keeps the
// window on the screen for a text a language file brings.)

#include <algorithm>
#include <type_traits>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

namespace vorn::previewer::panels {

template <class Base>
class FittedText : public Base {
  static_assert(std::is_base_of_v<QLabel, Base> || std::is_base_of_v<QAbstractButton, Base>);

 public:
  explicit FittedText(const QString& text, QWidget* parent = nullptr) : Base(text, parent), whole_(text) {
    // A push button keeps at least its text's width unless its policy lets it shrink.
    QSizePolicy policy = this->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    this->setSizePolicy(policy);
  }

  const QString& whole_text() const { return whole_; }

  QSize sizeHint() const override {
    QSize size = Base::sizeHint();
    size.rwidth() += advance(whole_) - widest_line(Base::text());
    return size;
  }
  QSize minimumSizeHint() const override {
    QSize size = Base::minimumSizeHint();
    size.setWidth(std::min(sizeHint().width(), advance(QStringLiteral("M…")) + 16));
    return size;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    Base::resizeEvent(event);
    fit();
  }
  void changeEvent(QEvent* event) override {
    Base::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fit();
  }

 private:
  int advance(const QString& text) const { return this->fontMetrics().horizontalAdvance(text); }
  int widest_line(const QString& text) const {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, advance(line));
    return widest;
  }

  // The text in two lines that fit `width`, broken at the place that leaves the wider line
  // narrowest: at a space (which goes), after a Tibetan syllable mark, or, in a text without
  // spaces, between any two letters; empty where no two lines fit.
  QString two_lines(int width) const {
    const bool spaced = whole_.contains(QLatin1Char(' '));
    QString best;
    int best_width = width + 1;
    for (qsizetype at = 1; at < whole_.size(); ++at) {
      const QChar before = whole_[at - 1];
      QString first, second;
      if (before == QLatin1Char(' ')) {
        first = whole_.left(at - 1);
      } else if (before == QChar(0x0F0B) || (!spaced && !whole_[at].isLowSurrogate())) {
        first = whole_.left(at);
      } else {
        continue;
      }
      second = whole_.mid(at);
      if (first.isEmpty() || second.isEmpty() || second.startsWith(QLatin1Char(' '))) continue;
      const int wider = std::max(advance(first), advance(second));
      if (wider <= width && wider < best_width) {
        best_width = wider;
        best = first + QLatin1Char('\n') + second;
      }
    }
    return best;
  }

  // The width the text is drawn in.
  int room() const {
    if constexpr (std::is_base_of_v<QLabel, Base>) {
      const int indent = this->indent() > 0 ? this->indent() : 0;
      return this->contentsRect().width() - 2 * this->margin() - 2 * indent;
    } else {
      QStyleOptionButton option;
      option.initFrom(this);
      option.text = whole_;
      const QStyle::SubElement contents =
          std::is_base_of_v<QCheckBox, Base> ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
      return this->style()->subElementRect(contents, &option, this).width();
    }
  }

  void fit() {
    const int width = room();
    QString shown = whole_;
    if (advance(whole_) > width) {
      if constexpr (std::is_base_of_v<QPushButton, Base>) shown = two_lines(width);
      if (shown.isEmpty() || shown == whole_)
        shown = this->fontMetrics().elidedText(whole_, Qt::ElideRight, std::max(width, 0));
    }
    if (shown != Base::text()) Base::setText(shown);
    const QString tip = QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')) == whole_ ||
                                QString(shown).remove(QLatin1Char('\n')) == whole_
                            ? QString()
                            : whole_;
    if (this->toolTip() != tip) this->setToolTip(tip);
  }

  QString whole_;
};

using FittedLabel = FittedText<QLabel>;
using FittedButton = FittedText<QPushButton>;
using FittedCheckBox = FittedText<QCheckBox>;

}  // namespace vorn::previewer::panels
