/*
 * Keeps the full text apart from the shortened one that QLabel holds, and shortens it anew
 * whenever the text or the label's size changes.
 */
#include "elided_label.h"

namespace zendrik {

ElidedLabel::ElidedLabel(QWidget* parent, Qt::TextElideMode mode) : QLabel(parent), mode_(mode) {
    setTextFormat(Qt::PlainText);
    // With the width hint ignored, a long text cannot widen the layout.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    full_ = text;
    setToolTip(text);
    refresh();
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(full_, mode_, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refresh();
}

void ElidedLabel::refresh() {
    setText(shownText());
}

}  // namespace zendrik
