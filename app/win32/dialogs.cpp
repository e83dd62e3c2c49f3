/*
 * Shows the program's Win32 dialogs modally. The show functions at the end each build a handler
 * object on the stack and give it to showModal with a template id; its handle method acts as the
 * dialog procedure, and the code it passes to EndDialog decides the function's result. Handlers
 * fill their controls on WM_INITDIALOG, and the start options and configure dialogs read them back
 * and give the values to the shell when the user confirms. pickFolder stands apart: it runs the
 * system's folder chooser through COM, which must be initialised on the calling thread.
 */
#include "dialogs.h"

#include <commctrl.h>
#include <shobjidl.h>

#include <vector>

#include "platform/win32_paths.h"
#include "resource_ids.h"
#include "shell/app_context.h"
#include "shell/configure_form.h"
#include "shell/field_checks.h"
#include "shell/route_information.h"
#include "shell/start_options_form.h"
#include "shell/train_information.h"
#include "win32_support.h"

namespace zendrik {

namespace {

constexpr COLORREF InformationFieldBackground = RGB(255, 255, 255);

// A tooltip for one control of a dialog; the tooltip window is the dialog's child and goes with it.
void addTooltip(HWND dialog, int id, const std::wstring& text) {
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               dialog, nullptr, GetModuleHandleW(nullptr), nullptr);
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    // TTF_IDISHWND says that uId holds a window handle instead of an id. TTF_SUBCLASS lets the
    // tooltip watch the control's mouse messages itself, so the dialog has none to relay.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = dialog;
    info.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, id));
    info.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

// Holds the form as it was opened and, for each text field, the last text that passed its check.
// While the dialog is open the controls hold the current state, and currentForm reads it from them
// on demand.
class StartOptionsDialog {
  public:
    explicit StartOptionsDialog(AppContext& context)
        : context_(context), form_(openStartOptionsForm(context)) {}

    INT_PTR handle(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        switch (message) {
            case WM_INITDIALOG:
                // Must be set before show, because the methods below reach their controls through
                // dialog_.
                dialog_ = dialog;
                show();
                return TRUE;
            case WM_COMMAND:
                return command(LOWORD(wParam), HIWORD(wParam));
            case WM_CLOSE:
                EndDialog(dialog, static_cast<INT_PTR>(StartAction::Cancel));
                return TRUE;
            default:
                return FALSE;
        }
    }

  private:
    void show() {
        for (const auto& [id, on] : form_.checked) CheckDlgButton(dialog_, id, on ? 1 : 0);
        setDialogItemText(dialog_, PathChanceField, form_.pathChanceText);
        setDialogItemText(dialog_, CustomTimeField, form_.customTimeText);
        // The opening texts count as accepted, so a refused first edit brings them back.
        acceptedChance_ = form_.pathChanceText;
        acceptedTime_ = form_.customTimeText;
        // Three characters hold "100" and five hold "16.30". The limit applies to what the user
        // types or pastes, not to text set by the program.
        constexpr WPARAM ChanceLimit = 3;
        constexpr WPARAM TimeLimit = 5;
        SendDlgItemMessageW(dialog_, PathChanceField, EM_LIMITTEXT, ChanceLimit, 0);
        SendDlgItemMessageW(dialog_, CustomTimeField, EM_LIMITTEXT, TimeLimit, 0);
        // The selection is an index into these names, so they have to be in the list before it is
        // set. Each converted string lives until its SendDlgItemMessageW call returns, which is as
        // long as the list needs it.
        for (const std::string& name : form_.signalSystems)
            SendDlgItemMessageW(dialog_, SignalSystemCombo, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(controlText(name).c_str()));
        SendDlgItemMessageW(dialog_, SignalSystemCombo, CB_SETCURSEL,
                            static_cast<WPARAM>(form_.signalSystemSelection), 0);
        addTooltip(dialog_, PathChanceField, L"A whole number from 0 to 100");
        addTooltip(dialog_, CustomTimeField, L"A time of day as hh.mm, such as 16.30");
        updateActions();
    }

    // Refuses an edit that could not lead to a valid value, so nothing typed is changed later.
    void checkField(int id, FieldCheck (*check)(std::string_view), std::string& accepted) {
        // EN_CHANGE comes after the field has changed, so a refusal has to put the last accepted
        // text back. If "10" becomes "10x" and the check refuses that, the field returns to "10"
        // with the caret at position 2.
        const std::string text = dialogItemText(dialog_, id);
        if (check(text) == FieldCheck::Invalid) {
            // Setting the text sends EN_CHANGE again and re-enters this method, so accepted must
            // itself pass the check for the nested call to end there. The caret is moved
            // afterwards because replacing the text resets it.
            setDialogItemText(dialog_, id, accepted);
            SendDlgItemMessageW(dialog_, id, EM_SETSEL, accepted.size(), accepted.size());
            MessageBeep(MB_OK);
        } else {
            accepted = text;
        }
        updateActions();
    }

    void updateActions() {
        // Reads the controls, since form_ does not follow the user's changes. Text that is only
        // Intermediate may stay in a field but keeps the three buttons disabled, and the custom
        // time is ignored unless the custom timetable is chosen.
        const bool custom = IsDlgButtonChecked(dialog_, CustomTimetable) == BST_CHECKED;
        const bool valid = checkPathChanceText(dialogItemText(dialog_, PathChanceField)) ==
                               FieldCheck::Acceptable &&
                           (!custom || checkCustomTimeText(dialogItemText(
                                           dialog_, CustomTimeField)) == FieldCheck::Acceptable);
        for (const StartAction action :
             {StartAction::Start, StartAction::ProcessOnly, StartAction::TechChart})
            EnableWindow(GetDlgItem(dialog_, static_cast<int>(action)), valid);
    }

    StartOptionsForm currentForm() const {
        // Starting from a copy keeps whatever has no control in the dialog. The shell's own lists
        // of check boxes and radio groups decide which ids are read, so a control missing from
        // them keeps its opening value.
        StartOptionsForm form = form_;
        for (const CheckBoxField& box : startOptionsCheckBoxes())
            form.setChecked(box.controlId,
                            IsDlgButtonChecked(dialog_, box.controlId) == BST_CHECKED);
        for (const RadioGroup& group : startOptionsRadioGroups())
            for (const int id : group.buttons)
                form.setChecked(id, IsDlgButtonChecked(dialog_, id) == BST_CHECKED);
        form.pathChanceText = dialogItemText(dialog_, PathChanceField);
        form.customTimeText = dialogItemText(dialog_, CustomTimeField);
        // CB_GETCURSEL gives -1 when nothing is selected, and that value goes into the form
        // unchanged.
        form.signalSystemSelection =
            static_cast<int>(SendDlgItemMessageW(dialog_, SignalSystemCombo, CB_GETCURSEL, 0, 0));
        return form;
    }

    INT_PTR command(int id, int notification) {
        // Text changes are handled before the test for clicks below, which would turn them away.
        if (id == PathChanceField && notification == EN_CHANGE) {
            checkField(id, checkPathChanceText, acceptedChance_);
            return TRUE;
        }
        if (id == CustomTimeField && notification == EN_CHANGE) {
            checkField(id, checkCustomTimeText, acceptedTime_);
            return TRUE;
        }
        // BN_CLICKED is also the code that arrives when Enter or Escape stands in for a button, so
        // those keys take the same path as the mouse. Other notifications, such as focus changes,
        // go back to the default handling.
        if (notification != BN_CLICKED) return FALSE;
        switch (id) {
            case static_cast<int>(StartAction::Start):
            case static_cast<int>(StartAction::ProcessOnly):
            case static_cast<int>(StartAction::TechChart):
                // Enter reaches the default button even while it is disabled.
                if (!IsWindowEnabled(GetDlgItem(dialog_, id))) return TRUE;
                confirmStartOptionsForm(context_, currentForm(), static_cast<StartAction>(id));
                // The button ids are StartAction values, so the id serves directly as the dialog's
                // result.
                EndDialog(dialog_, id);
                return TRUE;
            case static_cast<int>(StartAction::Cancel):
                EndDialog(dialog_, id);
                return TRUE;
            case SignalInfoButton:
                showSignalSystemInfo(context_, currentForm());
                return TRUE;
            default:
                // Clicks on check boxes and radio buttons end up here. Choosing or leaving the
                // custom timetable changes whether the time field has to be valid, so the buttons
                // are judged again.
                updateActions();
                return FALSE;
        }
    }

    AppContext& context_;
    StartOptionsForm form_;
    HWND dialog_ = nullptr;
    std::string acceptedChance_;
    std::string acceptedTime_;
};

// Edits the folders and the launcher. The picker is held by reference and must outlive the dialog,
// which holds in showConfigureDialog because the call lasts until the dialog closes.
class ConfigureDialog {
  public:
    ConfigureDialog(AppContext& context, const FolderPicker& picker)
        : context_(context), picker_(picker) {}

    INT_PTR handle(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        switch (message) {
            case WM_INITDIALOG: {
                // The form is needed only to fill the fields; from then on the controls hold the
                // values until they are saved.
                const ConfigureForm form = openConfigureForm(context_);
                setDialogItemText(dialog, SimulatorFolderField, form.simulatorFolder);
                setDialogItemText(dialog, RouteFolderField, form.routeFolder);
                setDialogItemText(dialog, TrainFolderField, form.trainFolder);
                setDialogItemText(dialog, ZENDRIK_IDC_LAUNCHER, form.simulatorLauncher);
                // The hint shows only while the field is empty, and TRUE keeps it visible even
                // when the field has the focus.
                SendDlgItemMessageW(
                    dialog, ZENDRIK_IDC_LAUNCHER, EM_SETCUEBANNER, TRUE,
                    reinterpret_cast<LPARAM>(L"empty: the simulator starts directly"));
                setDialogItemText(dialog, ZENDRIK_IDC_CONFIGURE_EXAMPLES, configureExamples());
                for (const int id : {SimulatorFolderField, RouteFolderField, TrainFolderField})
                    addTooltip(dialog, id, L"The folder as the simulator has it installed");
                return TRUE;
            }
            case WM_COMMAND:
                return command(dialog, LOWORD(wParam));
            case WM_CLOSE:
                EndDialog(dialog, ConfigureCancelled);
                return TRUE;
            default:
                return FALSE;
        }
    }

  private:
    INT_PTR command(HWND dialog, int id) {
        switch (id) {
            // IDOK and IDCANCEL are what the dialog manager sends for Enter and Escape when no
            // button takes those keys, so they are treated like the dialog's own two buttons.
            case ConfigureSaved:
            case IDOK:
                // The values are passed by position: simulator, routes, trains, launcher. Swapping
                // two of them would still compile and save a folder under the wrong setting.
                saveConfigureForm(context_, {dialogItemText(dialog, SimulatorFolderField),
                                             dialogItemText(dialog, RouteFolderField),
                                             dialogItemText(dialog, TrainFolderField),
                                             dialogItemText(dialog, ZENDRIK_IDC_LAUNCHER)});
                EndDialog(dialog, ConfigureSaved);
                return TRUE;
            case ConfigureCancelled:
            case IDCANCEL:
                EndDialog(dialog, ConfigureCancelled);
                return TRUE;
            case ZENDRIK_IDC_BROWSE_SIMULATOR:
                browse(dialog, SimulatorFolderField, "VORN folder");
                return TRUE;
            case ZENDRIK_IDC_BROWSE_ROUTES:
                browse(dialog, RouteFolderField, "Route folder");
                return TRUE;
            case ZENDRIK_IDC_BROWSE_TRAINS:
                browse(dialog, TrainFolderField, "Train folder");
                return TRUE;
            default:
                return FALSE;
        }
    }

    void browse(HWND dialog, int field, const char* caption) {
        // The field's current text is the folder the picker starts from. An empty answer means
        // nothing was chosen, and the field then keeps its text.
        const std::string chosen = picker_(dialog, caption, dialogItemText(dialog, field));
        if (!chosen.empty()) setDialogItemText(dialog, field, chosen);
    }

    AppContext& context_;
    const FolderPicker& picker_;
};

// The information dialogs paint their text field white.
class InformationDialog {
  public:
    // The brush is a member because the system goes on using it after colour has returned it; it
    // has to last as long as the dialog.
    explicit InformationDialog(int fieldId)
        : fieldId_(fieldId), white_(CreateSolidBrush(InformationFieldBackground)) {}

    // For this message a dialog procedure returns a brush handle instead of TRUE. The brush fills
    // the field and SetBkColor the space behind the characters, so both need the same colour or
    // the text would stand on differently coloured strips. FALSE leaves other controls with their
    // default colours.
    INT_PTR colour(WPARAM wParam, LPARAM lParam) const {
        if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != fieldId_) return FALSE;
        SetBkColor(reinterpret_cast<HDC>(wParam), InformationFieldBackground);
        return reinterpret_cast<INT_PTR>(white_.get());
    }

    // Static, so that AboutDialog can share it without having a text field or a brush.
    static INT_PTR close(HWND dialog, int id) {
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dialog, id);
            return TRUE;
        }
        return FALSE;
    }

  private:
    int fieldId_;
    OwnedBrush white_;
};

// The route's details are gathered in the constructor, before the window exists, so the dialog
// shows them as they were at that moment.
class RouteInformationDialog : InformationDialog {
  public:
    explicit RouteInformationDialog(const AppContext& context)
        : InformationDialog(ZENDRIK_IDC_ROUTE_DESCRIPTION), info_(fillRouteInformation(context)) {}

    INT_PTR handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_INITDIALOG:
                setDialogItemText(dialog, ZENDRIK_IDC_ROUTE_DESCRIPTION, info_.description);
                setDialogItemText(dialog, ZENDRIK_IDC_ROUTE_NAME, info_.nameLine);
                setDialogItemText(dialog, ZENDRIK_IDC_ROUTE_TRAIN, info_.trainLine);
                return TRUE;
            case WM_CTLCOLORSTATIC:
                return colour(wParam, lParam);
            case WM_COMMAND:
                return close(dialog, LOWORD(wParam));
            case WM_CLOSE:
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            default:
                return FALSE;
        }
    }

  private:
    RouteInformation info_;
};

// A picture from its file as a device-independent bitmap, scaled to the size it is shown at.
OwnedBitmap loadPicture(const std::string& path, const PicturePlacement& place) {
    // The result is empty when the file cannot be loaded, which drawPicture and the search for a
    // panel picture both treat as having no picture. LR_CREATEDIBSECTION keeps the file's own
    // colours rather than converting them to the display's.
    return OwnedBitmap(
        static_cast<HBITMAP>(LoadImageW(nullptr, widePath(path).c_str(), IMAGE_BITMAP, place.width,
                                        place.height, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
}

void drawPicture(HDC target, HWND dialog, HBITMAP picture, const PicturePlacement& place) {
    if (picture == nullptr) return;
    HDC source = CreateCompatibleDC(target);
    // The picture has to be selected into the memory context before it can be copied. The previous
    // object is put back before the context is deleted, so the picture is no longer in use when
    // its owner frees it.
    HGDIOBJ previous = SelectObject(source, picture);
    // Only the position is scaled to the dialog. Width and height are used as they stand because
    // loadPicture has already stretched the picture to that size, so the copy is one to one.
    BitBlt(target, scaledPixels(dialog, place.x), scaledPixels(dialog, place.y), place.width,
           place.height, source, 0, 0, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
}

// Loads the pictures once when the dialog opens and keeps them, since WM_PAINT may come again
// whenever part of the window is uncovered.
class TrainInformationDialog : InformationDialog {
  public:
    explicit TrainInformationDialog(const AppContext& context)
        : InformationDialog(ZENDRIK_IDC_TRAIN_TEXT), info_(readTrainInformation(context)) {}

    INT_PTR handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_INITDIALOG:
                setDialogItemText(dialog, ZENDRIK_IDC_TRAIN_NAME, info_.name);
                setDialogItemText(dialog, ZENDRIK_IDC_TRAIN_TEXT, info_.text);
                addTooltip(dialog, ZENDRIK_IDC_TRAIN_NAME, controlText(info_.name));
                train_ = loadPicture(info_.trainPicture, TrainPicturePlacement);
                // The first panel picture that loads is used: if the first of three paths fails
                // and the second works, the third is not tried. If none loads, panel_ stays empty
                // and nothing is drawn for it.
                for (const std::string& panel : info_.panelPictures) {
                    panel_ = loadPicture(panel, PanelPicturePlacement);
                    if (panel_) break;
                }
                return TRUE;
            case WM_PAINT: {
                PAINTSTRUCT paint{};
                // BeginPaint also marks the window as up to date; without it Windows would keep
                // sending WM_PAINT. It must be matched by EndPaint, even when neither picture was
                // loaded.
                HDC target = BeginPaint(dialog, &paint);
                drawPicture(target, dialog, train_.get(), TrainPicturePlacement);
                drawPicture(target, dialog, panel_.get(), PanelPicturePlacement);
                EndPaint(dialog, &paint);
                return TRUE;
            }
            case WM_CTLCOLORSTATIC:
                return colour(wParam, lParam);
            case WM_COMMAND:
                return close(dialog, LOWORD(wParam));
            case WM_CLOSE:
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            default:
                return FALSE;
        }
    }

  private:
    TrainInformation info_;
    OwnedBitmap train_;
    OwnedBitmap panel_;
};

// Has no data to fill in, so it only answers the messages that open and close the dialog.
class AboutDialog {
  public:
    INT_PTR handle(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_INITDIALOG) return TRUE;
        if (message == WM_COMMAND) return InformationDialog::close(dialog, LOWORD(wParam));
        if (message == WM_CLOSE) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
};

// Lets unique_ptr give up a COM reference on every way out of pickFolder. unique_ptr does not call
// it for a null pointer.
struct ComReleaser {
    void operator()(IUnknown* object) const { object->Release(); }
};

}  // namespace

std::string pickFolder(HWND owner, const std::string& caption, const std::string& start) {
    IFileOpenDialog* raw = nullptr;
    // Every failure from here on gives an empty string, the same answer as when the user cancels,
    // so callers have one case to handle.
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&raw))))
        return {};
    const std::unique_ptr<IFileOpenDialog, ComReleaser> picker(raw);
    FILEOPENDIALOGOPTIONS options = 0;
    picker->GetOptions(&options);
    // The existing options are kept and extended. FOS_PICKFOLDERS makes the dialog choose folders
    // instead of files, and FOS_FORCEFILESYSTEM limits the choice to items with a real path, which
    // GetDisplayName needs below.
    picker->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
    picker->SetTitle(controlText(caption).c_str());
    IShellItem* folder = nullptr;
    // A start folder that cannot be resolved, perhaps because it has been removed, is skipped and
    // the dialog opens at its own default. SetFolder takes its own reference, so ours is released
    // at once.
    if (!start.empty() && SUCCEEDED(SHCreateItemFromParsingName(widePath(start).c_str(), nullptr,
                                                                IID_PPV_ARGS(&folder)))) {
        picker->SetFolder(folder);
        folder->Release();
    }
    // Cancelling is reported as a failure code too, so it leaves here together with real errors.
    if (FAILED(picker->Show(owner))) return {};
    IShellItem* chosen = nullptr;
    if (FAILED(picker->GetResult(&chosen))) return {};
    const std::unique_ptr<IShellItem, ComReleaser> item(chosen);
    wchar_t* path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) return {};
    // The shell allocated the path with the COM allocator, so it is copied first and then freed
    // with CoTaskMemFree.
    std::string result = narrowPath(path);
    CoTaskMemFree(path);
    return result;
}

StartAction showStartOptionsDialog(HWND owner, AppContext& context) {
    StartOptionsDialog dialog(context);
    // Results are matched one by one, so a dialog that could not be opened, or any unknown code,
    // ends as Cancel.
    switch (showModal(owner, ZENDRIK_IDD_START_OPTIONS, dialog)) {
        case static_cast<INT_PTR>(StartAction::Start):
            return StartAction::Start;
        case static_cast<INT_PTR>(StartAction::ProcessOnly):
            return StartAction::ProcessOnly;
        case static_cast<INT_PTR>(StartAction::TechChart):
            return StartAction::TechChart;
        default:
            return StartAction::Cancel;
    }
}

bool showConfigureDialog(HWND owner, AppContext& context, const FolderPicker& picker) {
    ConfigureDialog dialog(context, picker);
    // True says that the dialog could be shown, not that anything was saved: -1 is the code for a
    // dialog that failed to open, and saving and cancelling both end with their own codes. The
    // three functions below use the same test.
    return showModal(owner, ZENDRIK_IDD_CONFIGURE, dialog) != -1;
}

bool showRouteInformationDialog(HWND owner, const AppContext& context) {
    RouteInformationDialog dialog(context);
    return showModal(owner, ZENDRIK_IDD_ROUTE_INFO, dialog) != -1;
}

bool showTrainInformationDialog(HWND owner, const AppContext& context) {
    TrainInformationDialog dialog(context);
    return showModal(owner, ZENDRIK_IDD_TRAIN_INFO, dialog) != -1;
}

bool showAboutDialog(HWND owner) {
    AboutDialog dialog;
    return showModal(owner, ZENDRIK_IDD_ABOUT, dialog) != -1;
}

}  // namespace zendrik
