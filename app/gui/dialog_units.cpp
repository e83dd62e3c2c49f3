#include "dialog_units.h"

#include <QApplication>
#include <QFontMetrics>

namespace zendrik {

QFont dialogFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

QString dialogStyleSheet() {
    return QStringLiteral("QCheckBox, QRadioButton { spacing: 2px; }");
}

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width of the 52 letters, rounded, as the dialog manager measures it.
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

}  // namespace zendrik
