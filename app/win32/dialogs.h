// The modal dialogs of zendrik.exe over the shell's forms: Starting options, Configure, Route and
// Train information, About. Each only shows its form and hands the user's choices to the shell.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "shell/run_sequence.h"

namespace zendrik {

struct AppContext;

// Picks a folder, starting at the given one (a caption names the folder asked for); empty when the
// user cancelled.
using FolderPicker =
    std::function<std::string(HWND owner, const std::string& caption, const std::string& start)>;
// The system's folder picker.
std::string pickFolder(HWND owner, const std::string& caption, const std::string& start);

// Starting options: the action the user chose (Cancel when closed or when it cannot be shown).
StartAction showStartOptionsDialog(HWND owner, AppContext& context);
// Configure: true when it was shown (saved or not).
bool showConfigureDialog(HWND owner, AppContext& context, const FolderPicker& picker);
bool showRouteInformationDialog(HWND owner, const AppContext& context);
bool showTrainInformationDialog(HWND owner, const AppContext& context);
bool showAboutDialog(HWND owner);

}  // namespace zendrik
