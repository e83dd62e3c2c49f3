#include "start_options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "dialog_units.h"
#include "qt_text.h"
#include "shell/app_context.h"

namespace zendrik {

namespace {

struct ControlSpec {
    enum Kind { Check, Radio, GroupStart, Group, Label, Edit, Combo, Push };
    Kind kind;
    int id;
    const char* text;
    int x, y, width, height;
};

// The dialog's controls in creation order, which is also the tab order. GroupStart is a radio
// button that starts a new group.
constexpr ControlSpec Controls[] = {
    {ControlSpec::Check, TiltingTrainBox, "Tilting train", 6, 6, 50, 14},
    {ControlSpec::Check, SignalDistancesBox, "Sig distances", 66, 6, 60, 14},
    {ControlSpec::Combo, SignalSystemCombo, "", 178, 6, 92, 13},
    {ControlSpec::Push, SignalInfoButton, "Info ->", 134, 6, 40, 13},
    {ControlSpec::Group, 0, "Random Signalling", 6, 24, 84, 62},
    {ControlSpec::GroupStart, 650, "&No effect", 12, 34, 70, 14},
    {ControlSpec::Radio, 651, "Light Effect", 12, 46, 70, 14},
    {ControlSpec::Radio, 652, "Medium Effect", 12, 58, 70, 14},
    {ControlSpec::Radio, 656, "Strong Effect", 12, 70, 70, 14},
    {ControlSpec::Group, 0, "Adhesion", 96, 24, 84, 62},
    {ControlSpec::GroupStart, 653, "No effect", 102, 34, 70, 14},
    {ControlSpec::Radio, 654, "Randomize", 102, 46, 70, 14},
    {ControlSpec::Radio, 655, "Good adhesion", 102, 58, 70, 14},
    {ControlSpec::Radio, 657, "Poor adhesion", 102, 70, 70, 14},
    {ControlSpec::Group, 0, "Alternative paths", 186, 24, 84, 62},
    {ControlSpec::Label, 0, "Chance %", 192, 36, 60, 12},
    {ControlSpec::Edit, PathChanceField, "", 248, 34, 16, 12},
    {ControlSpec::GroupStart, 700, "Leave static trains", 192, 46, 70, 14},
    {ControlSpec::Radio, 701, "Remove trains", 192, 58, 70, 14},
    {ControlSpec::Radio, 702, "Relocate trains", 192, 70, 70, 14},
    {ControlSpec::Check, TrackQualityBox, "Randomize track quality", 6, 90, 100, 14},
    {ControlSpec::Check, StationWaitBox, "Randomize min. station wait", 6, 102, 100, 14},
    {ControlSpec::Check, StationJamBox, "Randomize station jam", 6, 114, 100, 14},
    {ControlSpec::Check, StarterAspectBox, "Randomize starter aspect", 6, 126, 100, 14},
    {ControlSpec::Check, DeveloperModeBox, "Start in developer mode", 6, 138, 100, 14},
    {ControlSpec::Check, RouteErrorsBox, "Show route errors", 6, 150, 100, 14},
    {ControlSpec::Group, 0, "Timetable", 112, 90, 102, 74},
    {ControlSpec::GroupStart, 710, "Default", 118, 99, 62, 14},
    {ControlSpec::Radio, 711, "Custom (hh.mm)", 118, 111, 62, 14},
    {ControlSpec::Edit, CustomTimeField, "", 186, 111, 22, 12},
    {ControlSpec::Radio, 712, "Randomize", 118, 123, 62, 14},
    {ControlSpec::Radio, 713, "Real-time", 118, 135, 62, 14},
    {ControlSpec::Check, EaseStrictnessBox, "Ease strictness", 118, 147, 80, 14},
    {ControlSpec::Push, static_cast<int>(StartAction::Start), "Start VORN", 220, 94, 50, 14},
    {ControlSpec::Push, static_cast<int>(StartAction::Cancel), "Cancel", 220, 112, 50, 14},
    {ControlSpec::Push, static_cast<int>(StartAction::ProcessOnly), "Process only", 220, 130, 50,
     14},
    {ControlSpec::Push, static_cast<int>(StartAction::TechChart), "Tech chart", 220, 148, 50, 14},
};

}  // namespace

StartOptionsDialog::StartOptionsDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), form_(openStartOptionsForm(context)) {
    setWindowTitle(QStringLiteral("Starting options"));
    setFont(dialogFont());
    setStyleSheet(dialogStyleSheet());
    const DialogUnits units(font());
    setFixedSize(units.toPixelsX(276), units.toPixelsY(170));

    QButtonGroup* group = nullptr;
    for (const ControlSpec& spec : Controls) {
        const QString text = QString::fromLatin1(spec.text);
        QWidget* widget = nullptr;
        switch (spec.kind) {
            case ControlSpec::Check: {
                auto* box = new QCheckBox(text, this);
                box->setChecked(form_.isChecked(spec.id));
                buttons_[spec.id] = box;
                widget = box;
                break;
            }
            case ControlSpec::GroupStart:
                group = new QButtonGroup(this);
                [[fallthrough]];
            case ControlSpec::Radio: {
                auto* radio = new QRadioButton(text, this);
                group->addButton(radio, spec.id);
                radio->setChecked(form_.isChecked(spec.id));
                buttons_[spec.id] = radio;
                widget = radio;
                break;
            }
            case ControlSpec::Group:
                widget = new QGroupBox(text, this);
                break;
            case ControlSpec::Label:
                widget = new QLabel(text, this);
                break;
            case ControlSpec::Edit: {
                auto* edit = new QLineEdit(this);
                edit->setText(pathText(spec.id == PathChanceField ? form_.pathChanceText
                                                                  : form_.customTimeText));
                (spec.id == PathChanceField ? pathChance_ : customTime_) = edit;
                widget = edit;
                break;
            }
            case ControlSpec::Combo: {
                signalSystems_ = new QComboBox(this);
                for (const std::string& name : form_.signalSystems)
                    signalSystems_->addItem(pathText(name));
                signalSystems_->setCurrentIndex(form_.signalSystemSelection);
                widget = signalSystems_;
                break;
            }
            case ControlSpec::Push: {
                auto* push = new QPushButton(text, this);
                push->setAutoDefault(false);
                buttons_[spec.id] = push;
                widget = push;
                const int id = spec.id;
                if (id == SignalInfoButton) {
                    connect(push, &QPushButton::clicked, this,
                            [this] { showSignalSystemInfo(context_, currentForm()); });
                } else {
                    connect(push, &QPushButton::clicked, this,
                            [this, id] { finish(static_cast<StartAction>(id)); });
                }
                break;
            }
        }
        units.place(widget, spec.x, spec.y, spec.width, spec.height);
    }
    auto* start = static_cast<QPushButton*>(buttons_.at(static_cast<int>(StartAction::Start)));
    start->setDefault(true);
}

QAbstractButton* StartOptionsDialog::button(int id) const {
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

StartOptionsForm StartOptionsDialog::currentForm() const {
    StartOptionsForm form = form_;
    for (const auto& [id, widget] : buttons_)
        if (widget->isCheckable()) form.setChecked(id, widget->isChecked());
    form.pathChanceText = fromPathText(pathChance_->text());
    form.customTimeText = fromPathText(customTime_->text());
    form.signalSystemSelection = signalSystems_->currentIndex();
    return form;
}

void StartOptionsDialog::finish(StartAction action) {
    confirmStartOptionsForm(context_, currentForm(), action);
    done(static_cast<int>(action));
}

void StartOptionsDialog::reject() {
    done(static_cast<int>(StartAction::Cancel));
}

StartAction StartOptionsDialog::run() {
    const int result = exec();
    switch (result) {
        case static_cast<int>(StartAction::Start):
        case static_cast<int>(StartAction::ProcessOnly):
        case static_cast<int>(StartAction::TechChart):
            return static_cast<StartAction>(result);
        default:
            return StartAction::Cancel;
    }
}

}  // namespace zendrik
