/*
 * Lays out the Configure dialog at fixed places in dialog units, fills its fields from
 * openConfigureForm and passes the edited texts to saveConfigureForm when Save is clicked. Lambdas
 * in the constructor make the labels, the fields and the browse buttons. Save stores first and
 * then ends the dialog with ConfigureSaved; cancelling ends it with ConfigureCancelled and stores
 * nothing, so the caller learns the outcome from the result code.
 */
#include "configure_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>

#include "dialog_units.h"
#include "qt_text.h"
#include "shell/app_context.h"
#include "shell/configure_form.h"

namespace zendrik {

ConfigureDialog::ConfigureDialog(AppContext& context, QWidget* parent)
    : QDialog(parent),
      context_(context),
      folderPicker_([](QWidget* owner, const QString& title, const QString& start) {
          return QFileDialog::getExistingDirectory(owner, title, start);
      }) {
    setWindowTitle(QStringLiteral("Configure QEL"));
    setFont(dialogFont());
    // Measured from the dialog's font, so setFont has to come first.
    const DialogUnits units(font());
    setFixedSize(units.toPixelsX(312), units.toPixelsY(140));

    const ConfigureForm form = openConfigureForm(context);
    const auto label = [&](const char* text, int y) {
        units.place(new QLabel(QString::fromUtf8(text), this), 6, y, 50, 8);
    };
    const auto field = [&](const std::string& text, int y, int width) {
        auto* edit = new QLineEdit(pathText(text), this);
        edit->setToolTip(edit->text());
        // Keeps the tooltip equal to the text while the user types, so a path longer than the
        // field can be read whole.
        connect(edit, &QLineEdit::textChanged, edit, &QLineEdit::setToolTip);
        units.place(edit, 60, y, width, 12);
        return edit;
    };
    // Browse… opens the platform's folder picker at the field's folder and puts the choice in.
    const auto browse = [&](QLineEdit* edit, const char* caption, int y) {
        auto* button = new QPushButton(QStringLiteral("Browse\u2026"), this);
        // Buttons in a dialog are auto-default in Qt; left so, Enter could press a focused browse
        // button instead of Save.
        button->setAutoDefault(false);
        units.place(button, 256, y - 1, 50, 14);
        const QString title = QString::fromLatin1(caption);
        connect(button, &QPushButton::clicked, this, [this, edit, title] {
            // The picker is looked up at the click, so one set later by setFolderPicker is used. A
            // cancelled choice comes back empty and leaves the field alone.
            const QString chosen = folderPicker_(this, title, edit->text());
            if (!chosen.isEmpty()) edit->setText(QDir::toNativeSeparators(chosen));
        });
        browseButtons_.push_back(button);
    };
    label("VORN folder", 8);
    label("Route folder", 24);
    label("Train folder", 40);
    units.place(new QLabel(QStringLiteral("Start the simulator with:"), this), 6, 56, 120, 8);
    simulator_ = field(form.simulatorFolder, 6, 190);
    routes_ = field(form.routeFolder, 22, 190);
    trains_ = field(form.trainFolder, 38, 190);
    launcher_ = field(form.simulatorLauncher, 54, 190);
    // Placed a second time because its label is wider: it runs from 100 to 250, the same right
    // edge as the other fields (60 + 190).
    units.place(launcher_, 100, 54, 150, 12);
    launcher_->setPlaceholderText(QStringLiteral("empty: the simulator starts directly"));
    // The order of these calls is the order browseButtons() promises.
    browse(simulator_, "VORN folder", 6);
    browse(routes_, "Route folder", 22);
    browse(trains_, "Train folder", 38);
    auto* example = new QLabel(pathText(configureExamples()), this);
    example->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    units.place(example, 6, 80, 236, 56);
    save_ = new QPushButton(QStringLiteral("&Save"), this);
    units.place(save_, 256, 82, 50, 14);
    save_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setAutoDefault(false);
    units.place(cancel_, 256, 100, 50, 14);

    connect(save_, &QPushButton::clicked, this, [this] {
        saveConfigureForm(context_,
                          {fromPathText(simulator_->text()), fromPathText(routes_->text()),
                           fromPathText(trains_->text()), fromPathText(launcher_->text())});
        done(ConfigureSaved);
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { done(ConfigureCancelled); });
}

QLineEdit* ConfigureDialog::folderField(int id) const {
    switch (id) {
        case SimulatorFolderField:
            return simulator_;
        case RouteFolderField:
            return routes_;
        case TrainFolderField:
            return trains_;
        default:
            return nullptr;
    }
}

// Escape and the window's close button arrive here; the base class would end with its own result
// code.
void ConfigureDialog::reject() {
    done(ConfigureCancelled);
}

}  // namespace zendrik
