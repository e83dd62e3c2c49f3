// The Starting options dialog as plain data: the state of its controls by control id, how the
// dialog fills them from StartOptions when it opens, how a confirmation reads them back (the
// check boxes, the four radio groups in their own testing orders, the path chance, the
// timetable, the signal system) and saves the configuration, and what "Info ->" shows. The
// window only mirrors this form.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/run_sequence.h"
#include "shell/start_options_rules.h"

namespace zendrik {

struct AppContext;

// Control ids of the Starting options dialog.
enum StartOptionsControl : int {
    DeveloperModeBox = 631,
    EaseStrictnessBox = 632,
    CustomTimeField = 633,
    TrackQualityBox = 637,
    StationWaitBox = 638,
    StationJamBox = 639,
    StarterAspectBox = 640,
    TiltingTrainBox = 641,
    SignalSystemCombo = 642,
    SignalInfoButton = 643,
    RouteErrorsBox = 644,
    PathChanceField = 645,
    SignalDistancesBox = 646,
};

// The description of a signal system is read into a text of this size.
inline constexpr std::size_t SignalInfoTextSize = 512;

struct StartOptionsForm {
    // Check boxes and radio buttons by control id; an id that is absent is unchecked.
    std::map<int, bool> checked;
    std::string pathChanceText;              // 645
    std::string customTimeText;              // 633
    std::vector<std::string> signalSystems;  // 642, in the list's sorted order
    int signalSystemSelection = -1;

    bool isChecked(int id) const;
    void setChecked(int id, bool on) { checked[id] = on; }
};

// The check boxes and the field of StartOptions each one edits, in the dialog's order.
struct CheckBoxField {
    int controlId;
    int StartOptions::*field;
};
const std::vector<CheckBoxField>& startOptionsCheckBoxes();

// A radio group: its buttons in the dialog's order, and the order in which a confirmation tests
// them (the button taken when none is checked comes last).
struct RadioGroup {
    int StartOptions::*field;
    std::vector<int> buttons;
    std::vector<int> readOrder;
};
const std::vector<RadioGroup>& startOptionsRadioGroups();

// The form as the dialog shows it when it opens.
StartOptionsForm openStartOptionsForm(const AppContext& context);
// Reads the form back into StartOptions for the button that was pressed (Start, Process only or
// Tech chart), applies the confirmation rules and saves qel10.cfg. Cancel reads nothing.
void confirmStartOptionsForm(AppContext& context, const StartOptionsForm& form, StartAction action,
                             const ClockTime& now);
void confirmStartOptionsForm(AppContext& context, const StartOptionsForm& form, StartAction action);
// "Info ->": keeps the chosen system's name and shows its description in an information box,
// unless it is the simulator's own system.
void showSignalSystemInfo(AppContext& context, const StartOptionsForm& form);

}  // namespace zendrik
