/*
 * Carries the starting options between the settings and the dialog's form. Opening copies the
 * options into a new form and builds the sorted list of signal systems; confirming goes the other
 * way, applies the shared confirmation rules and writes the configuration. Both directions walk
 * the same tables of check boxes and radio groups, so an entry added there is both shown and read
 * back. The signal system's information request also stores the chosen name, but neither applies
 * those rules nor writes the file.
 */
#include "shell/start_options_form.h"

#include <algorithm>
#include <limits>

#include "foundation/string_helpers.h"
#include "shell/app_context.h"
#include "shell/config_file.h"
#include "signals/signal_catalogue.h"

namespace zendrik {

namespace {

// The order of a sorted drop-down list: letters compared without regard to case.
bool listOrder(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Plain char may be signed, and bytes above 127 would then sort before the ASCII letters;
        // the casts put them after.
        return static_cast<unsigned char>(lowerAscii(x)) <
               static_cast<unsigned char>(lowerAscii(y));
    });
}

// An unsigned decimal number as an edit field holds it: digits only (blanks around them
// allowed); anything else reads as 0. Large numbers saturate instead of wrapping.
long long unsignedFieldValue(std::string text) {
    trimSpace(text);
    if (text.empty()) return 0;
    long long value = 0;
    constexpr long long ceiling = std::numeric_limits<int>::max();
    for (char c : text) {
        // A sign or a point makes the whole field 0, not just the rest of it: "-5" and "12.5" both
        // read as 0.
        if (c < '0' || c > '9') return 0;
        // The limit is applied at each digit, so value * 10 stays within long long however long
        // the text is. Ten nines already give 2147483647, and further digits keep it there.
        value = std::min(ceiling, value * 10 + (c - '0'));
    }
    return value;
}

// The name chosen in the drop-down list, when there is one that fits the field.
void takeSignalSystemName(StartOptions& options, const StartOptionsForm& form) {
    const int index = form.signalSystemSelection;
    // An index outside the list, such as the -1 of no selection, leaves the stored name as it was,
    // and so does a name that is too long.
    if (index < 0 || static_cast<std::size_t>(index) >= form.signalSystems.size()) return;
    const std::string& name = form.signalSystems[index];
    if (name.size() <= SignalSystemNameMaxLength) options.signalSystemName = name;
}

}  // namespace

bool StartOptionsForm::isChecked(int id) const {
    // A lookup with find keeps the form unchanged, where operator[] would add the missing id.
    const auto it = checked.find(id);
    return it != checked.end() && it->second;
}

const std::vector<CheckBoxField>& startOptionsCheckBoxes() {
    static const std::vector<CheckBoxField> boxes = {
        {TiltingTrainBox, &StartOptions::tiltingTrain},
        {SignalDistancesBox, &StartOptions::signalDistances},
        {TrackQualityBox, &StartOptions::randomizeTrackQuality},
        {StationWaitBox, &StartOptions::randomizeStationWait},
        {StationJamBox, &StartOptions::randomizeStationJam},
        {StarterAspectBox, &StartOptions::randomizeStarterAspect},
        {DeveloperModeBox, &StartOptions::developerMode},
        {RouteErrorsBox, &StartOptions::showRouteErrors},
        {EaseStrictnessBox, &StartOptions::easeStrictness},
    };
    return boxes;
}

const std::vector<RadioGroup>& startOptionsRadioGroups() {
    // The values of the options double as control ids: opening checks the button whose id equals
    // the stored value, and confirming stores the id of the checked button. Both lists of a group
    // must therefore hold the same ids.
    static const std::vector<RadioGroup> groups = {
        {&StartOptions::signallingEffect,
         {NoSignallingEffect, LightEffect, MediumEffect, StrongEffect},
         {MediumEffect, LightEffect, StrongEffect, NoSignallingEffect}},
        {&StartOptions::adhesionMode,
         {NoAdhesionEffect, RandomAdhesion, GoodAdhesion, PoorAdhesion},
         {GoodAdhesion, RandomAdhesion, PoorAdhesion, NoAdhesionEffect}},
        {&StartOptions::alternativePathMode,
         {LeaveStaticTrains, RemoveStaticTrains, RelocateStaticTrains},
         {RelocateStaticTrains, RemoveStaticTrains, LeaveStaticTrains}},
        {&StartOptions::timetableMode,
         {DefaultTimetable, CustomTimetable, RandomTimetable, RealTimeTimetable},
         {RandomTimetable, CustomTimetable, RealTimeTimetable, DefaultTimetable}},
    };
    return groups;
}

StartOptionsForm openStartOptionsForm(const AppContext& context) {
    const StartOptions& options = context.settings.options;
    StartOptionsForm form;
    for (const CheckBoxField& box : startOptionsCheckBoxes())
        form.setChecked(box.controlId, options.*box.field != 0);
    for (const RadioGroup& group : startOptionsRadioGroups()) {
        const int value = options.*group.field;
        // A stored value that matches no button leaves the whole group unchecked; confirming such
        // a form stores the last entry of readOrder.
        for (int button : group.buttons) form.setChecked(button, button == value);
    }
    form.pathChanceText = formatText("%u", static_cast<unsigned>(options.pathChancePercent));
    form.customTimeText = customTimeFieldText(options.customTime);

    form.signalSystems = fillSignalSystemList(context.workingDirectory);
    // Added before the sort, so that it takes its place among the others. It also means the list
    // is not empty and the second lookup below has something to find.
    form.signalSystems.push_back(DefaultSignalSystemName);
    // Names that differ only in letter case compare as equal, and the stable sort keeps them in
    // the order they came.
    std::stable_sort(form.signalSystems.begin(), form.signalSystems.end(), listOrder);
    const auto find = [&](std::string_view name) {
        const auto it =
            std::find_if(form.signalSystems.begin(), form.signalSystems.end(),
                         [&](const std::string& s) { return equalsIgnoringCase(s, name); });
        return it == form.signalSystems.end() ? -1
                                              : static_cast<int>(it - form.signalSystems.begin());
    };
    // The selection is a position in the list, so it can be looked up only after the sort. A
    // stored name that is no longer listed falls back to the simulator's own system.
    form.signalSystemSelection = find(options.signalSystemName);
    if (form.signalSystemSelection < 0) form.signalSystemSelection = find(DefaultSignalSystemName);
    return form;
}

void confirmStartOptionsForm(AppContext& context, const StartOptionsForm& form, StartAction action,
                             const ClockTime& now) {
    if (action == StartAction::Cancel) return;
    StartOptions& options = context.settings.options;
    for (const CheckBoxField& box : startOptionsCheckBoxes())
        options.*box.field = form.isChecked(box.controlId) ? 1 : 0;
    for (const RadioGroup& group : startOptionsRadioGroups()) {
        // The last button of the testing order is taken when none is checked.
        int value = group.readOrder.back();
        // The first checked button in the testing order wins: with LightEffect and MediumEffect
        // both checked, MediumEffect is stored.
        for (int button : group.readOrder) {
            if (form.isChecked(button)) {
                value = button;
                break;
            }
        }
        options.*group.field = value;
    }
    // The chance is clamped before it is narrowed to int: "250" becomes 100, and an empty field
    // becomes 0.
    options.pathChancePercent =
        static_cast<int>(clampPathChance(unsignedFieldValue(form.pathChanceText)));
    // The name must be in place before confirmStartOptions, which derives customSignalSystem from
    // it.
    takeSignalSystemName(options, form);
    const std::string timeText =
        form.customTimeText.substr(0, std::min(form.customTimeText.size(), CustomTimeTextLength));
    // This reads timetableMode, so the radio groups have to be stored by now; only a custom
    // timetable uses timeText.
    confirmStartOptions(options, timeText, context.random, now);
    // A file that cannot be written is not reported: the options in memory serve the run.
    (void)writeConfig(context);
}

void confirmStartOptionsForm(AppContext& context, const StartOptionsForm& form,
                             StartAction action) {
    // Takes the clock at the moment of the call, for the real-time timetable.
    confirmStartOptionsForm(context, form, action, localClockTime());
}

void showSignalSystemInfo(AppContext& context, const StartOptionsForm& form) {
    StartOptions& options = context.settings.options;
    // The name is stored even when no description is shown; customSignalSystem follows only at a
    // confirmation.
    takeSignalSystemName(options, form);
    if (equalsIgnoringCase(options.signalSystemName, DefaultSignalSystemName)) return;
    context.ui.showInformation(options.signalSystemName,
                               readSignalSystemInfo(context.workingDirectory,
                                                    options.signalSystemName, SignalInfoTextSize));
}

}  // namespace zendrik
