/*
 * Builds the route, train and About dialogs, each with a fixed size in dialog units. The route and
 * train dialogs gather what they show once, in their constructors, so later changes to the context
 * do not appear in an open dialog. They share the helpers for the close button and the read-only
 * text field. The train's pictures are loaded and scaled in the constructor and only drawn in
 * paintEvent, so a repaint reads no files.
 */
#include "information_dialogs.h"

#include <QImage>
#include <QPainter>

#include "dialog_units.h"
#include "qt_text.h"
#include "shell/app_context.h"
#include "shell/route_information.h"
#include "shell/train_information.h"

namespace zendrik {

namespace {

QPushButton* closeButton(QDialog* dialog, const DialogUnits& units, int x, int y) {
    auto* button = new QPushButton(QStringLiteral("&Close"), dialog);
    units.place(button, x, y, 50, 14);
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog] { dialog->done(1); });
    return button;
}

// A picture from its file, scaled to the size it is shown at; a null pixmap when it does not
// load.
QPixmap loadPicture(const std::string& path, const PicturePlacement& place) {
    QImage image;
    if (!image.load(pathText(path))) return {};
    // The picture is stretched to fill its place exactly, whatever its own proportions: one of 100
    // by 100 shown in a place twice as wide as high comes out twice as wide as high.
    return QPixmap::fromImage(
        image.scaled(place.width, place.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

QPlainTextEdit* makeInformationField(QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setReadOnly(true);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Fixed colours keep the text black on white under a dark system theme as well. The palette is
    // copied, changed and set again, so its other colours stay.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
    return field;
}

RouteInformationDialog::RouteInformationDialog(const AppContext& context, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Route information"));
    setFont(dialogFont());
    const DialogUnits units(font());
    setFixedSize(units.toPixelsX(300), units.toPixelsY(140));

    const RouteInformation info = fillRouteInformation(context);
    // Made before the text field, so that it comes first in the tab order, which Qt takes from the
    // order of creation.
    closeButton(this, units, 244, 6);
    description_ = makeInformationField(this);
    description_->setPlainText(displayText(info.description));
    units.place(description_, 6, 36, 288, 98);
    name_ = new QLabel(displayText(info.nameLine), this);
    units.place(name_, 6, 6, 232, 12);
    train_ = new QLabel(displayText(info.trainLine), this);
    units.place(train_, 6, 18, 232, 12);
}

TrainInformationDialog::TrainInformationDialog(const AppContext& context, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Train information"));
    setFont(dialogFont());
    const DialogUnits units(font());
    setFixedSize(units.toPixelsX(270), units.toPixelsY(200));

    const TrainInformation info = readTrainInformation(context);
    closeButton(this, units, 214, 4);
    text_ = makeInformationField(this);
    text_->setPlainText(displayText(info.text));
    units.place(text_, 6, 110, 258, 84);
    name_ = new QLabel(pathText(info.name), this);
    // A long train name wraps onto a second line rather than being cut.
    name_->setWordWrap(true);
    name_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Shows the whole name on hovering, for one that does not fit even when wrapped.
    name_->setToolTip(name_->text());
    units.place(name_, 136, 8, 76, 26);

    trainPicture_ = loadPicture(info.trainPicture, TrainPicturePlacement);
    // The candidates are tried in order and the first that loads is kept: if the first fails and
    // the second loads, a third is not tried. When none loads, the pixmap stays null and
    // paintEvent leaves the place empty.
    for (const std::string& panel : info.panelPictures) {
        panelPicture_ = loadPicture(panel, PanelPicturePlacement);
        if (!panelPicture_.isNull()) break;
    }
}

void TrainInformationDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The placements are used as pixels here and in loadPicture, while the controls go through
    // DialogUnits. Moving a control therefore does not move the pictures.
    if (!trainPicture_.isNull())
        painter.drawPixmap(TrainPicturePlacement.x, TrainPicturePlacement.y, trainPicture_);
    if (!panelPicture_.isNull())
        painter.drawPixmap(PanelPicturePlacement.x, PanelPicturePlacement.y, panelPicture_);
}

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About"));
    setFont(dialogFont());
    const DialogUnits units(font());
    setFixedSize(units.toPixelsX(150), units.toPixelsY(80));
    auto* text = new QLabel(QStringLiteral("Zendrik\nVersion 10.1\n\n"
                                           "A companion for the VORN train simulator:\n"
                                           "every run a little different."),
                            this);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setWordWrap(true);
    units.place(text, 6, 6, 138, 54);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    units.place(ok, 50, 60, 50, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { done(1); });
}

}  // namespace zendrik
