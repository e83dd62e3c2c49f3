/*
 * Each service builds a message box on the stack, parented to whatever boxOwner finds, and blocks
 * in exec until the user answers.
 */
#include "qt_user_interface.h"

#include <QApplication>
#include <QMessageBox>

#include "qt_text.h"

namespace zendrik {

namespace {

// An open modal dialog comes before the active window, so a box raised from inside a dialog
// belongs to that dialog. With neither, the result is null and the box has no parent.
QWidget* boxOwner() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

}  // namespace

bool QtUserInterface::showError(std::string_view message, std::optional<std::string_view> detail) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                    displayText(errorBoxText(message, detail)), QMessageBox::Ok, boxOwner());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return true;
}

bool QtUserInterface::askYesNo(std::string_view caption, std::string_view text) {
    QMessageBox box(QMessageBox::Question, displayText(caption), displayText(text),
                    QMessageBox::Yes | QMessageBox::No, boxOwner());
    box.setDefaultButton(QMessageBox::Yes);
    // Escape gives No, the only button with a negative role, while Enter takes the default Yes.
    return box.exec() == QMessageBox::Yes;
}

void QtUserInterface::showInformation(std::string_view caption, std::string_view text) {
    QMessageBox box(QMessageBox::Information, displayText(caption), displayText(text),
                    QMessageBox::Ok, boxOwner());
    box.exec();
}

}  // namespace zendrik
