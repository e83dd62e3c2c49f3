/*
 * Builds a modal form from a table of controls, fills it from a StartOptionsForm and hands an
 * edited copy to the shell when the user confirms. The constructor walks Controls once, creating,
 * wiring and placing the widgets and recording the buttons by id in buttons_. A change in a text
 * field or radio button runs updateActions, which enables or disables the three confirming
 * buttons. A confirming click goes through finish, which collects the widgets' state with
 * currentForm, passes it on and closes the dialog with the action as result code. run turns that
 * code back into a StartAction.
 */
#include "start_options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

#include "dialog_units.h"
#include "qt_text.h"
#include "shell/app_context.h"
#include "shell/field_checks.h"

namespace zendrik {

namespace {

// Refuses keystrokes that could not lead to a valid value, so nothing typed is changed later.
class FieldValidator : public QValidator {
  public:
    FieldValidator(FieldCheck (*check)(std::string_view), QObject* parent)
        : QValidator(parent), check_(check) {}

    // Maps the shell's three-way check onto Qt's states. Intermediate text may stay in the field
    // but makes hasAcceptableInput false, which is what updateActions reads; Invalid makes the
    // line edit drop the keystroke.
    State validate(QString& input, int&) const override {
        switch (check_(fromPathText(input))) {
            case FieldCheck::Acceptable:
                return Acceptable;
            case FieldCheck::Intermediate:
                return Intermediate;
            case FieldCheck::Invalid:
                break;
        }
        return Invalid;
    }

  private:
    FieldCheck (*check_)(std::string_view);
};

// One row of the dialog: what to create, the id the form knows it by, and its place in dialog
// units. Rows with id 0 are frames and captions that are never looked up.
struct ControlLayout {
    enum Kind { Check, Radio, GroupStart, Group, Label, Edit, Combo, Push };
    Kind kind;
    int id;
    const char* text;
    int x, y, width, height;
};

// The dialog's controls in creation order, which is also the tab order. GroupStart is a radio
// button that starts a new group.
constexpr ControlLayout Controls[] = {
    {ControlLayout::Check, TiltingTrainBox, "Tilting train", 6, 6, 50, 14},
    {ControlLayout::Check, SignalDistancesBox, "Sig distances", 66, 6, 60, 14},
    {ControlLayout::Combo, SignalSystemCombo, "", 178, 6, 92, 13},
    {ControlLayout::Push, SignalInfoButton, "Info ->", 134, 6, 40, 13},
    {ControlLayout::Group, 0, "Random Signalling", 6, 24, 84, 62},
    {ControlLayout::GroupStart, 650, "&No effect", 12, 34, 70, 14},
    {ControlLayout::Radio, 651, "Light Effect", 12, 46, 70, 14},
    {ControlLayout::Radio, 652, "Medium Effect", 12, 58, 70, 14},
    {ControlLayout::Radio, 656, "Strong Effect", 12, 70, 70, 14},
    {ControlLayout::Group, 0, "Adhesion", 96, 24, 84, 62},
    {ControlLayout::GroupStart, 653, "No effect", 102, 34, 70, 14},
    {ControlLayout::Radio, 654, "Randomize", 102, 46, 70, 14},
    {ControlLayout::Radio, 655, "Good adhesion", 102, 58, 70, 14},
    {ControlLayout::Radio, 657, "Poor adhesion", 102, 70, 70, 14},
    {ControlLayout::Group, 0, "Alternative paths", 186, 24, 84, 62},
    {ControlLayout::Label, 0, "Chance %", 192, 36, 44, 12},
    {ControlLayout::Edit, PathChanceField, "", 238, 34, 24, 12},
    {ControlLayout::GroupStart, 700, "Leave static trains", 192, 46, 70, 14},
    {ControlLayout::Radio, 701, "Remove trains", 192, 58, 70, 14},
    {ControlLayout::Radio, 702, "Relocate trains", 192, 70, 70, 14},
    {ControlLayout::Check, TrackQualityBox, "Randomize track quality", 6, 90, 100, 14},
    {ControlLayout::Check, StationWaitBox, "Randomize min. station wait", 6, 102, 100, 14},
    {ControlLayout::Check, StationJamBox, "Randomize station jam", 6, 114, 100, 14},
    {ControlLayout::Check, StarterAspectBox, "Randomize starter aspect", 6, 126, 100, 14},
    {ControlLayout::Check, DeveloperModeBox, "Start in developer mode", 6, 138, 100, 14},
    {ControlLayout::Check, RouteErrorsBox, "Show route errors", 6, 150, 100, 14},
    {ControlLayout::Group, 0, "Timetable", 112, 90, 102, 74},
    {ControlLayout::GroupStart, 710, "Default", 118, 99, 62, 14},
    {ControlLayout::Radio, 711, "Custom (hh.mm)", 118, 111, 62, 14},
    {ControlLayout::Edit, CustomTimeField, "", 182, 111, 28, 12},
    {ControlLayout::Radio, 712, "Randomize", 118, 123, 62, 14},
    {ControlLayout::Radio, 713, "Real-time", 118, 135, 62, 14},
    {ControlLayout::Check, EaseStrictnessBox, "Ease strictness", 118, 147, 80, 14},
    {ControlLayout::Push, static_cast<int>(StartAction::Start), "Start VORN", 220, 94, 50, 14},
    {ControlLayout::Push, static_cast<int>(StartAction::Cancel), "Cancel", 220, 112, 50, 14},
    {ControlLayout::Push, static_cast<int>(StartAction::ProcessOnly), "Process only", 220, 130, 50,
     14},
    {ControlLayout::Push, static_cast<int>(StartAction::TechChart), "Tech chart", 220, 148, 50, 14},
};

}  // namespace

StartOptionsDialog::StartOptionsDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), form_(openStartOptionsForm(context)) {
    setWindowTitle(QStringLiteral("Starting options"));
    setFont(dialogFont());
    setStyleSheet(dialogStyleSheet());
    // The font has to be set before this, since the units are measured from it. The size leaves a
    // margin of 6 units: the rightmost controls end at 220 + 50 = 270 of 276, the lowest at 90 +
    // 74 = 164 of 170.
    const DialogUnits units(font());
    setFixedSize(units.toPixelsX(276), units.toPixelsY(170));

    QButtonGroup* group = nullptr;
    for (const ControlLayout& control : Controls) {
        const QString text = QString::fromLatin1(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
            case ControlLayout::Check: {
                auto* box = new QCheckBox(text, this);
                box->setChecked(form_.isChecked(control.id));
                buttons_[control.id] = box;
                widget = box;
                break;
            }
            // Radio rows join the group started last, so the table must have a GroupStart before
            // its first Radio row, or group would still be null. All radio buttons share the
            // dialog as parent, and without separate groups Qt would let only one of them be
            // checked in the whole dialog. The rows 653, 654, 655 and 657, for example, form one
            // group.
            case ControlLayout::GroupStart:
                group = new QButtonGroup(this);
                [[fallthrough]];
            case ControlLayout::Radio: {
                auto* radio = new QRadioButton(text, this);
                group->addButton(radio, control.id);
                radio->setChecked(form_.isChecked(control.id));
                connect(radio, &QRadioButton::toggled, this, [this] { updateActions(); });
                buttons_[control.id] = radio;
                widget = radio;
                break;
            }
            case ControlLayout::Group:
                widget = new QGroupBox(text, this);
                break;
            case ControlLayout::Label:
                widget = new QLabel(text, this);
                break;
            case ControlLayout::Edit: {
                auto* edit = new QLineEdit(this);
                // One branch serves both fields: an id other than PathChanceField is taken as the
                // custom time, so a third Edit row would need its own case here.
                edit->setText(pathText(control.id == PathChanceField ? form_.pathChanceText
                                                                     : form_.customTimeText));
                (control.id == PathChanceField ? pathChance_ : customTime_) = edit;
                // The validator stops typing but not setText, so a stored text that fails the
                // check is still shown, and hasAcceptableInput then reports it as not acceptable.
                edit->setValidator(new FieldValidator(
                    control.id == PathChanceField ? checkPathChanceText : checkCustomTimeText,
                    edit));
                edit->setToolTip(control.id == PathChanceField
                                     ? QStringLiteral("A whole number from 0 to 100")
                                     : QStringLiteral("A time of day as hh.mm, such as 16.30"));
                connect(edit, &QLineEdit::textChanged, this, [this] { updateActions(); });
                widget = edit;
                break;
            }
            case ControlLayout::Combo: {
                signalSystems_ = new QComboBox(this);
                for (const std::string& name : form_.signalSystems)
                    signalSystems_->addItem(pathText(name));
                signalSystems_->setCurrentIndex(form_.signalSystemSelection);
                widget = signalSystems_;
                break;
            }
            case ControlLayout::Push: {
                auto* push = new QPushButton(text, this);
                // Push buttons in a QDialog are auto-default unless told otherwise, and Enter
                // would then press the one with the focus. With this off, Enter goes to Start,
                // which is made the default below.
                push->setAutoDefault(false);
                buttons_[control.id] = push;
                widget = push;
                const int id = control.id;
                // The info button leaves the dialog open and passes on the state as it is on
                // screen. The other push buttons end the dialog, and their ids must be StartAction
                // values because the id is cast to one.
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
        units.place(widget, control.x, control.y, control.width, control.height);
    }
    // The lookup throws if the table has no Start row. The closing updateActions call is needed
    // because earlier calls ran before the confirming buttons existed.
    auto* start = static_cast<QPushButton*>(buttons_.at(static_cast<int>(StartAction::Start)));
    start->setDefault(true);
    updateActions();
}

void StartOptionsDialog::updateActions() {
    // Checking one radio button can clear another that is already connected, so a signal may
    // arrive while the constructor is still creating controls. Until both fields exist there is
    // nothing to judge.
    if (pathChance_ == nullptr || customTime_ == nullptr) return;
    const auto* custom = buttons_.count(CustomTimetable) ? buttons_.at(CustomTimetable) : nullptr;
    // The custom time only counts when the custom timetable is chosen.
    const bool valid =
        pathChance_->hasAcceptableInput() &&
        (custom == nullptr || !custom->isChecked() || customTime_->hasAcceptableInput());
    for (const StartAction action :
         {StartAction::Start, StartAction::ProcessOnly, StartAction::TechChart}) {
        // The rows of these buttons stand at the end of the table, so a call during construction
        // may not find them yet.
        const auto it = buttons_.find(static_cast<int>(action));
        if (it != buttons_.end()) it->second->setEnabled(valid);
    }
}

// Gives null for an unknown id and for controls that are not buttons, since fields, frames and the
// list are not kept in buttons_.
QAbstractButton* StartOptionsDialog::button(int id) const {
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

StartOptionsForm StartOptionsDialog::currentForm() const {
    // The copy carries over whatever the dialog has no control for, and form_ itself stays as it
    // was opened. Push buttons share the map but are not checkable, so the loop passes them by.
    StartOptionsForm form = form_;
    for (const auto& [id, widget] : buttons_)
        if (widget->isCheckable()) form.setChecked(id, widget->isChecked());
    form.pathChanceText = fromPathText(pathChance_->text());
    form.customTimeText = fromPathText(customTime_->text());
    // This is -1 when the list has no current entry.
    form.signalSystemSelection = signalSystems_->currentIndex();
    return form;
}

void StartOptionsDialog::finish(StartAction action) {
    // Every action passed here needs a button in the table, because button gives null for an
    // unknown id.
    if (!button(static_cast<int>(action))->isEnabled()) return;
    confirmStartOptionsForm(context_, currentForm(), action);
    done(static_cast<int>(action));
}

// Escape and the window's close button arrive here. The base class would close with
// QDialog::Rejected, so the override puts the value of Cancel in its place.
void StartOptionsDialog::reject() {
    done(static_cast<int>(StartAction::Cancel));
}

StartAction StartOptionsDialog::run() {
    const int result = exec();
    // Any result other than the three confirming actions counts as Cancel, so an unexpected code
    // starts nothing.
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
