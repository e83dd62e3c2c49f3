// A one-line label that shows a long text elided (in the middle by default, so that both the
// start of a path and its deepest folder stay visible) and the whole text as its tooltip.
#pragma once

#include <QLabel>

namespace zendrik {

class ElidedLabel : public QLabel {
  public:
    explicit ElidedLabel(QWidget* parent, Qt::TextElideMode mode = Qt::ElideMiddle);

    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    // The text as it is shown in the label's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refresh();

    QString full_;
    Qt::TextElideMode mode_;
};

}  // namespace zendrik
