#include "configure_dialog.h"

#include <QLabel>

#include "dialog_units.h"
#include "qt_text.h"
#include "shell/app_context.h"
#include "shell/configure_form.h"

namespace zendrik {

ConfigureDialog::ConfigureDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setWindowTitle(QStringLiteral("Configure QEL"));
    setFont(dialogFont());
    const DialogUnits units(font());
    setFixedSize(units.toPixelsX(260), units.toPixelsY(112));

    const ConfigureForm form = openConfigureForm(context);
    const auto label = [&](const char* text, int y) {
        units.place(new QLabel(QString::fromLatin1(text), this), 6, y, 40, 8);
    };
    const auto field = [&](const std::string& folder, int y) {
        auto* edit = new QLineEdit(pathText(folder), this);
        units.place(edit, 54, y, 200, 12);
        return edit;
    };
    label("VORN folder", 8);
    label("Route folder", 24);
    label("Train folder", 40);
    simulator_ = field(form.simulatorFolder, 6);
    routes_ = field(form.routeFolder, 22);
    trains_ = field(form.trainFolder, 38);
    auto* example = new QLabel(QStringLiteral("Example:\nC:\\Program Files\\VORN\n"
                                              "C:\\Program Files\\VORN\\Railway\\Route\n"
                                              "C:\\Program Files\\VORN\\Train"),
                               this);
    example->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    units.place(example, 6, 60, 254, 56);
    save_ = new QPushButton(QStringLiteral("&Save"), this);
    units.place(save_, 204, 60, 50, 14);
    save_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setAutoDefault(false);
    units.place(cancel_, 204, 80, 50, 14);

    connect(save_, &QPushButton::clicked, this, [this] {
        saveConfigureForm(context_, {fromPathText(simulator_->text()),
                                     fromPathText(routes_->text()), fromPathText(trains_->text())});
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

void ConfigureDialog::reject() {
    done(ConfigureCancelled);
}

}  // namespace zendrik
