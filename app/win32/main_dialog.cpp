/*
 * Runs the main window: it fills the route and train lists, passes the user's choices to the
 * shell's functions and carries out the selected run on a worker thread. Window messages enter
 * through handle, which sends commands on to the list, dialog and run methods; these change lists_
 * and redraw it through showLists. The worker never touches a control: it stores its text under
 * progressMutex_ or its result in outcome_ and posts a message, and the window thread does the
 * drawing. A run goes from runSelected through setRunning to runFinished, which joins the worker
 * before reading the result. Closing during a run is put off until then.
 */
#include "main_dialog.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <cstdio>

#include "platform/files.h"
#include "platform/win32_paths.h"
#include "resource_ids.h"
#include "shell/app_context.h"
#include "shell/desktop_settings.h"
#include "shell/route_list_hint.h"
#include "win32_user_interface.h"

namespace zendrik {

namespace {

// The layout in 96-dpi pixels: margins, the top row, the gap between the lists, the status row.
constexpr int Margin = 6;
constexpr int TopRowHeight = 22;
constexpr int SelectWidth = 110;
constexpr int ListsTop = 32;
constexpr int ListGap = 18;
constexpr int StatusRowHeight = 24;
constexpr int StatusButtonWidth = 80;
constexpr int ProgressWidth = 200;
constexpr int HintHeight = 40;
constexpr int HintButtonWidth = 90;
// The least size of the whole window, frame and menu included, because WM_GETMINMAXINFO limits the
// window and not its client area.
constexpr int MinimumWidth = 480;
constexpr int MinimumHeight = 320;
constexpr int ItemTextIndent = 4;
constexpr int ProgressRangeHigh = 100;
constexpr COLORREF SelectionFrame = RGB(0, 84, 166);
// Counted in device pixels: drawRouteItem uses it unscaled, one ring for each pixel.
constexpr int SelectionFrameWidth = 2;

// The controls a run disables and the keyboard reaches.
constexpr int InteractiveControls[] = {
    ZENDRIK_IDC_ROUTE_LIST,     ZENDRIK_IDC_TRAIN_LIST,           ZENDRIK_IDC_SELECT,
    ZENDRIK_IDC_HINT_CONFIGURE, ZENDRIK_IDC_TRAIN_HINT_CONFIGURE, ZENDRIK_IDC_OPEN_CHART,
    ZENDRIK_IDC_SHOW_FOLDER};

// A negative size becomes 0, as a very small client area gives one: at 96 dpi and a height of 50
// the status row starts at 24, and the lists would get 24 - 32 - 4 = -12. The z-order stays as it
// is because the Tab key follows it.
void place(HWND control, int x, int y, int width, int height) {
    SetWindowPos(control, nullptr, x, y, width > 0 ? width : 0, height > 0 ? height : 0,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Serves files and folders alike: the "open" verb leaves the choice of program to Windows.
void openWithShell(const std::string& path) {
    ShellExecuteW(nullptr, L"open", widePath(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

MainDialog::MainDialog(AppContext& context)
    : context_(context), opener_(openWithShell), picker_(pickFolder) {}

// The join comes first, as the worker uses this object, and destroying a thread that is still
// joinable ends the program. window_ is already null when the user closed the window, so it is not
// destroyed twice.
MainDialog::~MainDialog() {
    if (worker_.joinable()) worker_.join();
    if (window_ != nullptr) DestroyWindow(window_);
}

// The dialog is modeless, so this returns once the window is built, with initialise already run
// from WM_INITDIALOG. The object's address travels as the LPARAM, so the object must stay where it
// is as long as the window lives. Null means that the window could not be created.
HWND MainDialog::create() {
    return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ZENDRIK_IDD_MAIN),
                              nullptr, &dialogProcedure<MainDialog>,
                              reinterpret_cast<LPARAM>(this));
}

// Runs once, from WM_INITDIALOG, after window_ is set. The order matters: the tooltip must exist
// before showLists updates its text, and the lists must be opened and restored before they are
// shown.
void MainDialog::initialise() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // LR_SHARED icons belong to the system and must not be destroyed here.
    largeIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ZENDRIK_IDI_PROGRAM),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                               GetSystemMetrics(SM_CYICON), LR_SHARED));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ZENDRIK_IDI_PROGRAM),
                                               IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    accelerators_ = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(ZENDRIK_IDR_ACCELERATORS));
    SendMessageW(item(ZENDRIK_IDC_PROGRESS), PBM_SETRANGE32, 0, ProgressRangeHigh);

    LOGFONTW font{};
    // The bold font is a copy of the dialog's own font with only the weight changed, so a selected
    // route keeps the typeface and size of its neighbours.
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0)), sizeof(font),
               &font);
    font.lfWeight = FW_BOLD;
    boldFont_.reset(CreateFontIndirectW(&font));

    // Tooltips: the full folder and the full status line, which the window may show shortened.
    tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               0, 0, 0, 0, window_, nullptr, instance, nullptr);
    for (const int id : {ZENDRIK_IDC_FOLDER_LINE, ZENDRIK_IDC_STATUS_LINE}) {
        TOOLINFOW info{};
        info.cbSize = sizeof(info);
        // The tool is named by the control's window handle, and the tooltip subclasses that
        // control to see the mouse itself. Later updates find the tool by the same hwnd and uId
        // pair.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = window_;
        info.uId = reinterpret_cast<UINT_PTR>(item(id));
        info.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    constexpr int TooltipWidth = 600;
    // Setting a maximum width also lets a long text wrap over several lines instead of running on
    // in one.
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, TooltipWidth);

    lists_ = openFileLists(context_);
    restoreDesktopSettings(context_, lists_, readDesktopSettings(context_));
    showLists(true);
    SetWindowPos(window_, nullptr, 0, 0, scaledPixels(window_, MainWindowWidth),
                 scaledPixels(window_, MainWindowHeight), SWP_NOMOVE | SWP_NOZORDER);
    // Needed even after the resize above, which sends no WM_SIZE when the window already has that
    // size.
    layOut();
}

// Places every control from the present client size; it runs on each WM_SIZE and at the end of
// setRunning. Each length is scaled to the window's dpi. The numbers in the comments below are for
// a client area of 600 by 400 at 96 dpi.
void MainDialog::layOut() {
    RECT client{};
    GetClientRect(window_, &client);
    const auto px = [this](int pixels) { return scaledPixels(window_, pixels); };
    const int width = client.right;
    const int height = client.bottom;
    const int selectX = width - px(Margin + SelectWidth);
    place(item(ZENDRIK_IDC_SELECT), selectX, px(Margin), px(SelectWidth), px(TopRowHeight));
    place(item(ZENDRIK_IDC_FOLDER_LINE), px(Margin), px(Margin) + px(4), selectX - px(2 * Margin),
          px(TopRowHeight) - px(4));

    // The status row starts at 400 - 24 - 2 = 374 and the lists are 374 - 32 - 4 = 338 high. Their
    // shared width is 600 - 30 = 570, of which the route list takes 380. The train list gets the
    // rest by subtraction, 190, so the rounding of the division leaves no stray pixel and its
    // right edge falls at 594, one margin from the border.
    const int statusY = height - px(StatusRowHeight) - px(2);
    const int listsHeight = statusY - px(ListsTop) - px(4);
    const int listsWidth = width - px(2 * Margin + ListGap);
    const int routeWidth = listsWidth * 2 / 3;
    place(item(ZENDRIK_IDC_ROUTE_LIST), px(Margin), px(ListsTop), routeWidth, listsHeight);
    place(item(ZENDRIK_IDC_TRAIN_LIST), px(Margin) + routeWidth + px(ListGap), px(ListsTop),
          listsWidth - routeWidth, listsHeight);
    // Each list's hint and its Configure button stand centred where the list would be.
    const int hintY = px(ListsTop) + listsHeight / 2 - px(HintHeight);
    // For the route list, at x 6 and 380 wide, the hint starts at 12 and is 368 wide, and the 90
    // wide button starts at 6 + (380 - 90) / 2 = 151.
    const auto placeHint = [&](int hint, int button, int listX, int listWidth) {
        place(item(hint), listX + px(Margin), hintY, listWidth - px(2 * Margin), px(HintHeight));
        place(item(button), listX + (listWidth - px(HintButtonWidth)) / 2,
              hintY + px(HintHeight) + px(4), px(HintButtonWidth), px(TopRowHeight));
    };
    placeHint(ZENDRIK_IDC_ROUTE_HINT, ZENDRIK_IDC_HINT_CONFIGURE, px(Margin), routeWidth);
    placeHint(ZENDRIK_IDC_TRAIN_HINT, ZENDRIK_IDC_TRAIN_HINT_CONFIGURE,
              px(Margin) + routeWidth + px(ListGap), listsWidth - routeWidth);

    // The two buttons are set from the right: the first at 600 - 6 - 160 - 4 = 430, the second at
    // 514, ending at 594.
    const int buttonsX = width - px(Margin) - 2 * px(StatusButtonWidth) - px(4);
    place(item(ZENDRIK_IDC_OPEN_CHART), buttonsX, statusY, px(StatusButtonWidth),
          px(StatusRowHeight) - px(2));
    place(item(ZENDRIK_IDC_SHOW_FOLDER), buttonsX + px(StatusButtonWidth) + px(4), statusY,
          px(StatusButtonWidth), px(StatusRowHeight) - px(2));
    // The progress bar's visibility decides the layout, so it must be shown or hidden before
    // layOut is called. With the bar the status line starts at 212 and is 212 wide; without it, it
    // starts at 6 and is 418 wide.
    const bool running = IsWindowVisible(item(ZENDRIK_IDC_PROGRESS)) != FALSE;
    place(item(ZENDRIK_IDC_PROGRESS), px(Margin), statusY + px(2), px(ProgressWidth),
          px(StatusRowHeight) - px(6));
    const int statusX = running ? px(Margin + ProgressWidth + Margin) : px(Margin);
    place(item(ZENDRIK_IDC_STATUS_LINE), statusX, statusY + px(5), buttonsX - statusX - px(Margin),
          px(StatusRowHeight) - px(8));
    InvalidateRect(window_, nullptr, TRUE);
}

// Brings the controls into line with lists_. With repopulate the list boxes are refilled in any
// case; otherwise only when their entries differ from those last shown. While showing_ is set the
// two list handlers ignore notifications, so the update is not taken for a choice of the user.
void MainDialog::showLists(bool repopulate) {
    showing_ = true;
    setDialogItemText(window_, ZENDRIK_IDC_FOLDER_LINE, lists_.folderLine);
    folderTip_ = controlText(lists_.folderLine);
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = window_;
    info.uId = reinterpret_cast<UINT_PTR>(item(ZENDRIK_IDC_FOLDER_LINE));
    info.lpszText = folderTip_.data();
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));

    const auto fill = [repopulate](HWND list, const std::vector<std::string>& entries,
                                   const std::vector<std::string>& shown) {
        // Leaving an unchanged list alone keeps its scroll position and avoids flicker when only
        // the selection moved.
        if (!repopulate && entries == shown) return;
        // Redrawing is off during the refill, so the list is painted once at the end and not for
        // each entry.
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& entry : entries)
            SendMessageW(list, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(controlText(entry).c_str()));
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    };
    fill(item(ZENDRIK_IDC_ROUTE_LIST), lists_.routeEntries, shownRouteEntries_);
    fill(item(ZENDRIK_IDC_TRAIN_LIST), lists_.trainEntries, shownTrainEntries_);
    SendDlgItemMessageW(window_, ZENDRIK_IDC_ROUTE_LIST, LB_SETCURSEL,
                        static_cast<WPARAM>(lists_.routeSelection), 0);
    SendDlgItemMessageW(window_, ZENDRIK_IDC_TRAIN_LIST, LB_SETCURSEL,
                        static_cast<WPARAM>(lists_.trainSelection), 0);
    // Remembered for the comparison in the next call, so this must come after both fills.
    shownRouteEntries_ = lists_.routeEntries;
    shownTrainEntries_ = lists_.trainEntries;
    // During a run Select stays disabled whatever the lists say; setRunning(false) applies
    // selectEnabled afterwards.
    if (!isRunning()) EnableWindow(item(ZENDRIK_IDC_SELECT), lists_.selectEnabled);

    // A list whose folder is unset or missing gives its place to a hint saying why.
    const auto showHint = [this](int list, int text, int button, const ListHint& hint) {
        // An empty hint text means that the list itself can be shown. The button is decided
        // separately, because a hint need not offer Configure.
        setDialogItemText(window_, text, hint.text);
        ShowWindow(item(list), hint.text.empty() ? SW_SHOW : SW_HIDE);
        ShowWindow(item(text), hint.text.empty() ? SW_HIDE : SW_SHOW);
        ShowWindow(item(button), hint.offersConfigure ? SW_SHOW : SW_HIDE);
    };
    showHint(ZENDRIK_IDC_ROUTE_LIST, ZENDRIK_IDC_ROUTE_HINT, ZENDRIK_IDC_HINT_CONFIGURE,
             routeListHint(context_));
    showHint(ZENDRIK_IDC_TRAIN_LIST, ZENDRIK_IDC_TRAIN_HINT, ZENDRIK_IDC_TRAIN_HINT_CONFIGURE,
             trainListHint(context_));
    showing_ = false;
}

INT_PTR MainDialog::handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // Set before initialise, which works on window_ throughout.
            window_ = dialog;
            initialise();
            return TRUE;
        case WM_SIZE:
            layOut();
            return TRUE;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            // Uses the dialog parameter, as Windows can send this message and WM_MEASUREITEM
            // before WM_INITDIALOG, while window_ is still unset.
            limits->ptMinTrackSize = {scaledPixels(dialog, MinimumWidth),
                                      scaledPixels(dialog, MinimumHeight)};
            return TRUE;
        }
        case WM_MEASUREITEM:
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight =
                static_cast<UINT>(scaledPixels(dialog, RouteItemHeight));
            return TRUE;
        case WM_DRAWITEM:
            drawRouteItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_COMMAND:
            command(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case RunProgressMessage: {
            std::string stage;
            {
                // The lock covers only the copy, so the worker never waits while a control is
                // updated. A stage "Draw" with 40 in wParam gives the line "Draw 40%".
                const std::lock_guard lock(progressMutex_);
                stage = progressStage_;
            }
            SendDlgItemMessageW(dialog, ZENDRIK_IDC_PROGRESS, PBM_SETPOS, wParam, 0);
            setStatusLine(stage + " " + std::to_string(wParam) + "%");
            return TRUE;
        }
        case RunStatusMessage: {
            std::string line;
            {
                const std::lock_guard lock(progressMutex_);
                line = startStatus_;
            }
            setStatusLine(line);
            return TRUE;
        }
        case RunFinishedMessage:
            runFinished();
            return TRUE;
        // lParam points to the sender's function object, which must stay alive until this handler
        // has returned.
        case CallOnWindowThreadMessage:
            (*reinterpret_cast<const std::function<void()>*>(lParam))();
            return TRUE;
        case WM_CLOSE:
            close();
            return TRUE;
        case WM_DESTROY:
            // The message loop ends with the window (no quit message, so that a window of a
            // test leaves the thread's queue as it was).
            window_ = nullptr;
            return TRUE;
        default:
            return FALSE;
    }
}

// Route list items: the background by the entry's kind, the text a little in and centred; the
// selected entry keeps its colour, in bold inside a solid frame, with a dotted frame for the focus.
void MainDialog::drawRouteItem(const DRAWITEMSTRUCT& draw) const {
    // An item number of -1 stands for an empty list that has only its focus to draw.
    if (draw.CtlID != ZENDRIK_IDC_ROUTE_LIST || draw.itemID == static_cast<UINT>(-1)) return;
    // Each of these actions repaints the whole item. The fresh background also clears an old focus
    // rectangle, which is drawn by inverting pixels and would vanish if drawn twice over itself.
    if ((draw.itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) == 0) return;
    const std::size_t index = draw.itemID;
    // The text comes from lists_ and not from the list box, which may still hold more entries than
    // lists_ at the moment of a repaint.
    if (index >= lists_.routeEntries.size()) return;
    const std::string& entry = lists_.routeEntries[index];
    const EntryColour colour = routeEntryColour(entry);
    HDC context = draw.hDC;
    RECT box = draw.rcItem;
    const OwnedBrush background(CreateSolidBrush(RGB(colour.red, colour.green, colour.blue)));
    FillRect(context, &box, background.get());
    const bool selected = (draw.itemState & ODS_SELECTED) != 0;
    HGDIOBJ previousFont = selected ? SelectObject(context, boldFont_.get()) : nullptr;
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, RGB(0, 0, 0));
    RECT text = box;
    text.left += scaledPixels(window_, ItemTextIndent);
    text.right -= scaledPixels(window_, ItemTextIndent);
    const std::wstring shown = controlText(entry);
    DrawTextW(context, shown.c_str(), static_cast<int>(shown.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The drawing context belongs to the list box and must get its own font back.
    if (previousFont != nullptr) SelectObject(context, previousFont);
    if (selected) {
        const OwnedBrush frame(CreateSolidBrush(SelectionFrame));
        for (int i = 0; i < SelectionFrameWidth; ++i) {
            // Each ring lies one pixel further in: for a box of 100 by 20 at the origin the first
            // runs from 0, 0 to 100, 20 and the second from 1, 1 to 99, 19.
            RECT ring{box.left + i, box.top + i, box.right - i, box.bottom - i};
            FrameRect(context, &ring, frame.get());
        }
    }
    if ((draw.itemState & ODS_FOCUS) != 0) {
        // Three pixels in leaves one pixel of background between the two pixel frame and the
        // dotted one.
        RECT focus{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
        DrawFocusRect(context, &focus);
    }
}

void MainDialog::command(int id, int notification) {
    switch (id) {
        case ZENDRIK_IDC_ROUTE_LIST:
            routeListChanged(notification);
            return;
        case ZENDRIK_IDC_TRAIN_LIST:
            trainListChanged(notification);
            return;
        case ZENDRIK_IDC_SELECT:
        case IDOK:
            // Enter arrives as IDOK with a notification of 0, which equals BN_CLICKED, so the key
            // and the button take the same path.
            if (notification == BN_CLICKED) enterPressed();
            return;
        case IDCANCEL:
            return;  // Escape does not close the main window.
        case ZENDRIK_IDM_QUIT:
            close();
            return;
        case ZENDRIK_IDM_CONFIGURE:
        case ZENDRIK_IDC_HINT_CONFIGURE:
        case ZENDRIK_IDC_TRAIN_HINT_CONFIGURE:
            configure();
            return;
        case ZENDRIK_IDM_ABOUT:
            if (!showAboutDialog(window_))
                MessageBoxW(window_, L"Dialog failed!", L"Error", MB_OK | MB_ICONINFORMATION);
            return;
        case ZENDRIK_IDM_ROUTE_INFO:
            showRouteInformation();
            return;
        case ZENDRIK_IDM_TRAIN_INFO:
            showTrainInformation();
            return;
        case ZENDRIK_IDC_OPEN_CHART:
            if (hasChartToOpen(outcome_)) opener_(outcome_.outputPath);
            return;
        case ZENDRIK_IDC_SHOW_FOLDER:
            if (hasFolderToShow(outcome_)) opener_(parentFolder(outcome_.outputPath));
            return;
        default:
            return;
    }
}

void MainDialog::routeListChanged(int notification) {
    if (showing_ || isRunning()) return;
    const int index =
        static_cast<int>(SendDlgItemMessageW(window_, ZENDRIK_IDC_ROUTE_LIST, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives -1 when nothing is selected. The upper bound protects the lookup in
    // lists_.
    if (index < 0 || static_cast<std::size_t>(index) >= lists_.routeEntries.size()) return;
    const bool folder = isFolderEntry(lists_.routeEntries[static_cast<std::size_t>(index)]);
    if (notification == LBN_SELCHANGE) {
        // A click on a folder opens it; the arrow keys only walk onto it.
        if (folder && GetKeyState(VK_LBUTTON) < 0) {
            activateRoute(index, true);
            return;
        }
        // Any selection that opens no folder ends the wait for a second click, so a later double
        // click counts in full.
        activatedByMouse_ = false;
        selectRouteEntry(context_, lists_, index);
        showLists();
    } else if (notification == LBN_DBLCLK) {
        // The rest of the double click whose first click opened a folder.
        if (activatedByMouse_ &&
            isSecondClickOfActivation(GetMessageTime() - activationTime_, GetDoubleClickTime())) {
            activatedByMouse_ = false;
            return;
        }
        if (folder) {
            activateRoute(index, true);
        } else if (context_.settings.shell.routeKind != RouteKind::None) {
            showRouteInformation();
        }
    }
}

void MainDialog::trainListChanged(int notification) {
    if (showing_ || isRunning()) return;
    const int index =
        static_cast<int>(SendDlgItemMessageW(window_, ZENDRIK_IDC_TRAIN_LIST, LB_GETCURSEL, 0, 0));
    if (index < 0) return;
    if (notification == LBN_SELCHANGE) {
        selectTrainEntry(context_, lists_, index);
        showLists();
    } else if (notification == LBN_DBLCLK) {
        showTrainInformation();
    }
}

// Opens the folder at the index and notes how and when, for the double click test in
// routeListChanged. When nothing was opened the mark is taken back, so the next double click is
// not swallowed. The caret is set after showLists, since a refill resets it.
void MainDialog::activateRoute(int index, bool byMouse) {
    activatedByMouse_ = byMouse;
    activationTime_ = GetMessageTime();
    const bool opened = activateRouteEntry(context_, lists_, index);
    if (!opened) activatedByMouse_ = false;
    showLists();
    // The keyboard goes on from the top of the new list.
    if (opened && !lists_.routeEntries.empty())
        SendDlgItemMessageW(window_, ZENDRIK_IDC_ROUTE_LIST, LB_SETCARETINDEX, 0, FALSE);
}

// Enter or Select: a folder under the route list's cursor opens, otherwise the run starts.
void MainDialog::enterPressed() {
    if (isRunning()) return;
    HWND routeList = item(ZENDRIK_IDC_ROUTE_LIST);
    if (GetFocus() == routeList) {
        // The caret is the entry the keyboard stands on, which need not be the selected one.
        const int caret = static_cast<int>(SendMessageW(routeList, LB_GETCARETINDEX, 0, 0));
        if (caret >= 0 && static_cast<std::size_t>(caret) < lists_.routeEntries.size() &&
            isFolderEntry(lists_.routeEntries[static_cast<std::size_t>(caret)])) {
            activateRoute(caret, false);
            return;
        }
    }
    runSelected();
}

void MainDialog::configure() {
    if (isRunning()) return;
    if (!showConfigureDialog(window_, context_, picker_))
        MessageBoxW(window_, L"Dialog failed!", L"Error", MB_OK | MB_ICONINFORMATION);
    // Runs whatever the dialog returned, and before the save, which takes its values from lists_.
    refillAfterConfigure(context_, lists_);
    showLists(true);
    saveDesktopSettings();
}

void MainDialog::showRouteInformation() {
    if (isRunning() || context_.settings.shell.routeKind == RouteKind::None) return;
    showRouteInformationDialog(window_, context_);
}

void MainDialog::showTrainInformation() {
    if (isRunning() || lists_.trainSelection == NoSelection) return;
    showTrainInformationDialog(window_, context_);
}

// Enter reaches this without the Select button, so selectEnabled is tested here too. The controls
// are disabled before the thread starts, so no click can change the settings under it.
void MainDialog::runSelected() {
    if (isRunning() || !lists_.selectEnabled) return;
    const StartAction action = showStartingOptions();
    if (action == StartAction::Cancel) return;
    setRunning(true);
    // The window touches the settings only after the run: its controls are disabled meanwhile.
    worker_ = std::thread([this, action] {
        // The run gets this object for its progress, status and questions, and may call those
        // methods on the worker thread.
        outcome_ = runAction(context_, action, *this);
        // Posted last, when outcome_ is complete; runFinished reads it only after the join.
        PostMessageW(window_, RunFinishedMessage, 0, 0);
    });
}

// Switches the window between idle and running. layOut must come last, as it reads the visibility
// of the progress bar set here.
void MainDialog::setRunning(bool running) {
    for (const int id : InteractiveControls) {
        // After a run Select comes back only if the lists allow a run; the other controls come
        // back regardless.
        const bool enable = !running && (id != ZENDRIK_IDC_SELECT || lists_.selectEnabled);
        EnableWindow(item(id), enable);
    }
    HMENU menu = GetMenu(window_);
    for (int position = 0; position < GetMenuItemCount(menu); ++position)
        EnableMenuItem(menu, static_cast<UINT>(position),
                       MF_BYPOSITION | (running ? MF_GRAYED : MF_ENABLED));
    // Windows does not redraw the menu bar by itself when its entries are greyed.
    DrawMenuBar(window_);
    ShowWindow(item(ZENDRIK_IDC_PROGRESS), running ? SW_SHOW : SW_HIDE);
    if (running) {
        SendDlgItemMessageW(window_, ZENDRIK_IDC_PROGRESS, PBM_SETPOS, 0, 0);
        setStatusLine("");
        // The buttons of the previous run stay hidden until runFinished knows whether the new
        // outcome has something to open.
        ShowWindow(item(ZENDRIK_IDC_OPEN_CHART), SW_HIDE);
        ShowWindow(item(ZENDRIK_IDC_SHOW_FOLDER), SW_HIDE);
    }
    layOut();
}

// The join ends quickly, because posting this message was the worker's last step. Closing comes
// last, since it destroys the window that the lines before it still use.
void MainDialog::runFinished() {
    if (worker_.joinable()) worker_.join();
    setRunning(false);
    setStatusLine(runStatusLine(outcome_));
    ShowWindow(item(ZENDRIK_IDC_OPEN_CHART), hasChartToOpen(outcome_) ? SW_SHOW : SW_HIDE);
    ShowWindow(item(ZENDRIK_IDC_SHOW_FOLDER), hasFolderToShow(outcome_) ? SW_SHOW : SW_HIDE);
    saveDesktopSettings();
    if (closeAfterRun_) close();
}

// The window may cut the line short, so the full text goes to the tooltip as well. Window thread
// only; the worker uses showStatus.
void MainDialog::setStatusLine(const std::string& text) {
    setDialogItemText(window_, ZENDRIK_IDC_STATUS_LINE, text);
    statusTip_ = controlText(text);
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = window_;
    info.uId = reinterpret_cast<UINT_PTR>(item(ZENDRIK_IDC_STATUS_LINE));
    info.lpszText = statusTip_.data();
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void MainDialog::saveDesktopSettings() {
    // The settings file is a convenience: a failed write must not stop the program.
    if (!writeDesktopSettings(context_, desktopSettingsOf(context_, lists_))) return;
}

// Called by the user's close, by Quit and again by runFinished. During a run it only sets the
// flag, and runFinished then closes the window.
void MainDialog::close() {
    if (isRunning()) {
        // A run cannot be stopped halfway; the window closes when it ends.
        closeAfterRun_ = true;
        return;
    }
    saveDesktopSettings();
    DestroyWindow(window_);
}

StartAction MainDialog::showStartingOptions() {
    return showStartOptionsDialog(window_, context_);
}

std::unique_ptr<ProgressSink> MainDialog::createProgress() {
    return std::make_unique<RunProgress>(static_cast<ProgressDisplay&>(*this));
}

// May run on the worker thread. The percent fits into the message, but the stage name does not and
// is passed through progressStage_. Posting does not wait for the window.
void MainDialog::showProgress(std::string_view stageName, int percent) {
    {
        const std::lock_guard lock(progressMutex_);
        progressStage_ = std::string(stageName);
    }
    PostMessageW(window_, RunProgressMessage, static_cast<WPARAM>(percent), 0);
}

void MainDialog::showStatus(std::string_view text) {
    // The length is given because a string_view need not end with a zero character.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    {
        const std::lock_guard lock(progressMutex_);
        startStatus_ = std::string(text);
    }
    PostMessageW(window_, RunStatusMessage, 0, 0);
}

// Closes nothing itself: runFinished acts on the flag once the result is shown and the settings
// are saved.
void MainDialog::requestClose() {
    closeAfterRun_ = true;
}

bool MainDialog::confirmNoTrack(const std::string& warning, bool beforeStart) {
    return askBeforeStartingOnNoTrack(context_.ui, warning, beforeStart);
}

// Offers a message first to the accelerators, then to the Enter rule for the lists, then to the
// dialog's keyboard handling, and dispatches it normally if none took it.
bool handleMessage(MainDialog& dialog, MSG& message) {
    HWND window = dialog.window();
    if (window != nullptr) {
        if (dialog.accelerators_ != nullptr &&
            TranslateAcceleratorW(window, dialog.accelerators_, &message))
            return true;
        // Must come before IsDialogMessageW, which would turn Enter into the default button's
        // command; that does nothing while the button is disabled, though a folder should still
        // open.
        if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
            (message.hwnd == dialog.item(ZENDRIK_IDC_ROUTE_LIST) ||
             message.hwnd == dialog.item(ZENDRIK_IDC_TRAIN_LIST))) {
            dialog.enterPressed();
            return true;
        }
        if (IsDialogMessageW(window, &message)) return true;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

int runMessageLoop(MainDialog& dialog) {
    MSG message{};
    // window() is tested before each wait: closing the window posts no quit message, so
    // GetMessageW could otherwise block for good. A result of 0 (quit) or -1 (error) ends the loop
    // too.
    while (dialog.window() != nullptr && GetMessageW(&message, nullptr, 0, 0) > 0)
        handleMessage(dialog, message);
    // The exit code comes from a quit message if one ended the loop; after an ordinary close it is
    // 0.
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}

}  // namespace zendrik
