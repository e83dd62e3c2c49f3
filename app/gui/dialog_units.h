// Dialog units: the layout of the dialogs is given in units of the dialog font, a quarter of
// its average character width across and an eighth of its height down.
#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>

namespace zendrik {

// The font of the dialogs: the application's font family at 8 points.
QFont dialogFont();
// The look of the dialogs' controls: check boxes and radio buttons with their text close to the
// box, as the layout in dialog units expects.
QString dialogStyleSheet();

class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);
    int toPixelsX(int units) const { return (units * baseX_ + 2) / 4; }
    int toPixelsY(int units) const { return (units * baseY_ + 4) / 8; }
    QRect rect(int x, int y, int width, int height) const {
        return {toPixelsX(x), toPixelsY(y), toPixelsX(width), toPixelsY(height)};
    }
    // Places a control of the dialog at the given dialog units.
    void place(QWidget* widget, int x, int y, int width, int height) const {
        widget->setGeometry(rect(x, y, width, height));
    }

  private:
    int baseX_;
    int baseY_;
};

}  // namespace zendrik
