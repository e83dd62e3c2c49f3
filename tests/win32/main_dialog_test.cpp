// The Windows desktop program driven by window messages, in process: the real resource dialogs,
// found by caption and control id, list entries chosen with LB_SELECTSTRING and the list's own
// notification, buttons pressed with BM_CLICK, texts read back with WM_GETTEXT and the progress
// with PBM_GETPOS. Modal dialogs run their own loops on this thread; a watcher thread finds them
// and acts on them with sent messages, as a user would click them.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "main_dialog.h"
#include "platform/files.h"
#include "platform/recording_user_interface.h"
#include "platform/win32_paths.h"
#include "resource_ids.h"
#include "shell/app_context.h"
#include "shell/config_file.h"
#include "shell/configure_form.h"
#include "shell/start_options_form.h"
#include "support/temp_folder.h"
#include "win32_startup.h"
#include "win32_support.h"
#include "win32_user_interface.h"

namespace zendrik {
namespace {

using namespace std::chrono_literals;
// Bounds both the pumping on the UI thread and the search of a DialogWatcher, so a window that
// does not appear ends in a failed check after 20 seconds instead of a hang.
constexpr auto WaitLimit = 20s;
// The control id Windows gives a message box's text.
constexpr int MessageBoxTextId = 0xFFFF;

// Runs this thread's messages through the program's own loop (the main window's keys through the
// dialog manager) until the condition holds; false when it did not within the limit.
bool pumpUntil(MainDialog& dialog, const std::function<bool()>& done) {
    // The steady clock keeps the limit right when the system time is changed during a run.
    const auto end = std::chrono::steady_clock::now() + WaitLimit;
    for (;;) {
        MSG message{};
        // Empties the whole queue before the condition is looked at. WM_QUIT is dropped, because a
        // window that closes may post it and the tests go on pumping afterwards. A modal dialog
        // opened by a message runs inside handleMessage, so the limit is not checked again until
        // that dialog closes.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            if (message.message != WM_QUIT) handleMessage(dialog, message);
        // Tested after the queue is drained and before the limit, so a condition that is simply
        // true makes one full pass over the waiting messages. Several tests use it that way to let
        // posted work finish.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
}

// A key pressed in the window, down and up, as the program's loop passes it on.
void pressKey(MainDialog& dialog, WPARAM key) {
    // The focus is read anew for each of the two messages: when the key down moves it, as Tab
    // does, the key up goes to the window that has it now. In the last argument but two, 1 is a
    // repeat count of one; 0xC0000001 adds the two top bits that mark a key that was down and is
    // being released.
    for (const UINT type : {WM_KEYDOWN, WM_KEYUP}) {
        MSG message{GetFocus(),
                    type,
                    key,
                    type == WM_KEYUP ? 0xC0000001 : 1,
                    static_cast<DWORD>(GetMessageTime()),
                    {}};
        handleMessage(dialog, message);
    }
    // Handles whatever the key caused to be posted, so the caller can check the result at once.
    pumpUntil(dialog, [] { return true; });
}

// Lets the double-click time pass (the window measures it by the time of the last message).
void waitPastDoubleClick(MainDialog& dialog) {
    // The extra 50 ms put the next message clearly beyond the double-click time.
    std::this_thread::sleep_for(std::chrono::milliseconds(GetDoubleClickTime() + 50));
    // Sleeping alone does not move the time of the last message. An empty message has to be posted
    // and then fetched from the queue to bring it up to date.
    PostMessageW(dialog.window(), WM_NULL, 0, 0);
    pumpUntil(dialog, [] { return true; });
}

// Passed through the single LPARAM of the enumeration: the caption goes in, the window comes out.
struct FoundWindow {
    const wchar_t* caption;
    HWND window;
};

// The visible top-level window of the thread with the caption, or null.
HWND windowOfThread(DWORD thread, const wchar_t* caption) {
    FoundWindow found{caption, nullptr};
    // The callback captures nothing, since it must convert to a plain function pointer; what it
    // needs travels in found.
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM data) -> BOOL {
            auto* wanted = reinterpret_cast<FoundWindow*>(data);
            // Room for 127 characters and the closing null. A longer caption would be cut and so
            // not match.
            wchar_t text[128] = {};
            GetWindowTextW(window, text, 128);
            if (IsWindowVisible(window) && std::wstring(text) == wanted->caption) {
                wanted->window = window;
                // Ends the enumeration at the first match; without a match, window stays null.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// Waits on its own thread for the next window with the caption on the UI thread and acts on it.
class DialogWatcher {
  public:
    // Must be constructed on the UI thread, before the step that opens the dialog: the capture of
    // ui is evaluated here, not on the new thread, and names the thread to search. The caption is
    // kept as a pointer and must outlive the search, as the literals used here do; the action is
    // copied.
    DialogWatcher(const wchar_t* caption, std::function<void(HWND)> action)
        : thread_([this, caption, action, ui = GetCurrentThreadId()] {
              const auto end = std::chrono::steady_clock::now() + WaitLimit;
              while (std::chrono::steady_clock::now() < end) {
                  if (HWND window = windowOfThread(ui, caption)) {
                      // A short pause between the window becoming visible and the first message to
                      // it.
                      std::this_thread::sleep_for(20ms);
                      action(window);
                      // Set after the action has returned, so a test that sees true may read the
                      // variables the action filled: the atomic store and load order those writes
                      // between the two threads.
                      seen_ = true;
                      return;
                  }
                  std::this_thread::sleep_for(5ms);
              }
          }) {}
    // Waits for the action to end, or for the search to give up. While joining, the UI thread
    // answers no sent messages, so the click that closes the box has to be the last message an
    // action sends. Tests also use the end of a block to have the action's results complete.
    ~DialogWatcher() { thread_.join(); }
    // The running thread holds a pointer to this object, so it must stay where it is.
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;
    bool seen() const { return seen_; }

  private:
    // Declared before thread_, so it is initialised before the thread that writes it starts.
    std::atomic<bool> seen_ = false;
    std::thread thread_;
};

// The message is sent, not posted: the call returns once the button has handled the click. A
// watcher for a box that the click opens must therefore exist beforehand.
void click(HWND dialog, int id) {
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Asks for the length first and gives the buffer one more place, for the null that WM_GETTEXT
// writes, then cuts it off: for "20" the buffer is 3 long and the result 2. A control that does
// not exist gives an empty text.
std::string textOf(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    const auto length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return narrowPath(text);
}

// IsWindowVisible also looks at the parents, so every control counts as hidden until its window
// has been shown.
bool visible(HWND dialog, int id) {
    return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE;
}

bool enabled(HWND dialog, int id) {
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// Chooses the entry as a click does: the list's selection, then its notification to the window.
void chooseEntry(HWND dialog, int listId, const char* entry, WORD notification = LBN_SELCHANGE) {
    HWND list = GetDlgItem(dialog, listId);
    const std::wstring text = widePath(entry);
    // Starting at -1 searches the list from its first entry. The whole text must match, apart from
    // upper and lower case, so folder entries need their two leading spaces and parentheses.
    const auto index = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
    // A failed assertion leaves this helper, not the test that called it; the message gives the
    // wanted entry and the number of entries in the list.
    ASSERT_NE(index, LB_ERR) << entry << " in " << SendMessageW(list, LB_GETCOUNT, 0, 0);
    // LB_SETCURSEL sends no notification by itself, hence the WM_COMMAND that follows. The
    // selection comes first, so that the window finds it in place when it is notified.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // Sends just the one notification asked for. With LBN_DBLCLK no LBN_SELCHANGE goes ahead of
    // it, unlike a real double click; a test that wants both calls this twice.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(listId, notification),
                 reinterpret_cast<LPARAM>(list));
}

// Returns the entries in list order; an empty list gives an empty vector.
std::vector<std::string> entriesOf(HWND dialog, int listId) {
    HWND list = GetDlgItem(dialog, listId);
    std::vector<std::string> entries;
    const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // One place more than the reported length, for the null that LB_GETTEXT adds.
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1,
                          L'\0');
        // The length copied is used for the cut, as LB_GETTEXTLEN may report more than the text
        // really has.
        const auto length =
            SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        entries.push_back(narrowPath(text));
    }
    return entries;
}

// A 24-bit bitmap file of one colour.
std::string bitmapFile(int width, int height, unsigned char red, unsigned char green,
                       unsigned char blue) {
    // Bitmap rows are padded to a multiple of four bytes: 64 pixels take 192 bytes and need no
    // padding, 1 pixel takes 3 and is padded to 4.
    const int row = (width * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte information header. A picture of 64 by 48
    // gives 54 + 192 * 48 = 9270 bytes.
    const int size = 54 + row * height;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Writes the lowest count bytes of the value, lowest first, as the format stores its numbers.
    const auto put = [&bytes](std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The fields set here are the file size, the start of the pixels and the size of the
    // information header. What is not set stays zero, which for the compression field means plain
    // uncompressed pixels.
    put(2, static_cast<std::uint32_t>(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    // A positive height means the rows are stored from the bottom up. With one colour throughout
    // this makes no difference to the picture.
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t at = 54 + static_cast<std::size_t>(y * row + x * 3);
            // The format stores each pixel as blue, green, red, the reverse of the parameter
            // order.
            bytes[at] = static_cast<char>(blue);
            bytes[at + 1] = static_cast<char>(green);
            bytes[at + 2] = static_cast<char>(red);
        }
    return bytes;
}

// Saves what the screen shows of the window, title bar included, as a bitmap file (the script
// that makes the README's screenshots turns them into PNG).
void saveScreenshot(HWND window, const char* name) {
    // Without the variable this does nothing, so ordinary tests can call it at no cost in time.
    const char* folder = std::getenv("ZENDRIK_SCREENSHOTS");
    if (folder == nullptr) return;
    // Paints the window and its controls now, without waiting for a WM_PAINT from the queue.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // The picture is copied from the screen, not from the window, so the fresh painting needs time
    // to get there.
    std::this_thread::sleep_for(300ms);
    RECT box{};
    GetWindowRect(window, &box);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    // The device context of the whole screen, in the same coordinates GetWindowRect gives, which
    // is how the title bar gets into the picture. Anything lying over the window is copied too.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // 24 bits, uncompressed and with a positive height: the same bottom-up, padded row layout as
    // in the file, so the memory can be written out unchanged.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const OwnedBitmap picture(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    HGDIOBJ previous = SelectObject(memory, picture.get());
    BitBlt(memory, 0, 0, width, height, screen, box.left, box.top, SRCCOPY);
    // Takes the bitmap out of the memory context before that context is deleted; a bitmap still
    // selected into one cannot be deleted.
    SelectObject(memory, previous);
    const int row = (width * 3 + 3) / 4 * 4;
    // Borrows the 54 header bytes of a one-pixel picture. File size, width and height are the
    // fields that depend on the measurements, and they are overwritten below.
    std::string bytes = bitmapFile(1, 1, 0, 0, 0).substr(0, 54);
    const auto put = [&bytes](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    put(2, static_cast<std::uint32_t>(54 + row * height));
    put(18, static_cast<std::uint32_t>(width));
    put(22, static_cast<std::uint32_t>(height));
    bytes.append(static_cast<const char*>(bits), static_cast<std::size_t>(row * height));
    // A created context is deleted, one got from GetDC is released; the two calls are not
    // interchangeable.
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(writeWholeFile(joinPath(folder, std::string(name) + ".bmp"), bytes)) << name;
}

// The route information test depends on these texts: it expects the .Timetable text as the name,
// and the .Comment text with $chr(13) turned into a line break as the description.
const char* DemoRoute =
    "With Route\r\n"
    ".Comment A short demo line$chr(13)with two stations\r\n"
    ".Timetable Demo line\r\n"
    "With Train\r\n"
    ".Folder Express\r\n"
    "With Track\r\n"
    "0,.Rail 1;4;0\r\n"
    "100,.Sta Alpha;;;;;;;;;;\r\n"
    "500,.Stop 0\r\n"
    "900,.Sta Beta;;;;;;;;;;\r\n"
    "1000\r\n";

// A working folder with a route folder (a route, a template, a sub-folder), a train folder with
// one train that has text and pictures, and qel10.cfg naming them.
class MainDialogTest : public ::testing::Test {
  protected:
    // The files are written after context and dialog are constructed but before startUpShell,
    // which has to find the configuration. The window is created after that, so its lists show
    // these folders from the start.
    MainDialogTest() : ui(boxes), context(ui, work.path()) {
        work.write("routes/demo.csv", DemoRoute);
        work.write("routes/hills.kvt", "#notes<>Hills in the morning#endnotes<>\r\nWith Route\r\n");
        work.write("routes/old/old.rw", "[Railway]\r\n");
        work.write("routes/readme.txt", "not a route");
        work.write("trains/Express/train.dat", "");
        work.write("trains/Express/train.txt", "Express train\r\nfour coaches\r\n");
        // The two pictures differ in colour so that a test can tell from one pixel which of them
        // is shown.
        work.write("trains/Express/train.bmp", bitmapFile(64, 48, 40, 90, 160));
        work.write("trains/Express/panel.bmp", bitmapFile(64, 48, 200, 60, 40));
        work.write("trains/Local/train.dat", "");
        // Left empty: the test that launches the simulator puts the program there itself.
        work.makeFolder("vorn");
        Settings settings;
        settings.config = {work.file("vorn"), work.file("routes"), work.file("trains"), ""};
        work.write(ConfigFileName, formatConfigText(settings));
        startUpShell(context);
        window = dialog.create();
        // The handle exists only after create, so the user interface gets its window here and not
        // in its constructor.
        ui.setWindow(window);
        // Records the paths the window asks to have opened, for the tests to compare.
        dialog.setOpener([this](const std::string& path) { opened.push_back(path); });
        ShowWindow(window, SW_SHOW);
        pumpUntil(dialog, [] { return true; });
    }

    // Presses Select, answers the Starting options with the button, and waits for the run.
    bool runWith(int button) {
        // The watcher must be running before the click. It is joined when this function returns,
        // after the pumping, so the UI thread still answers its messages while it works.
        DialogWatcher options(L"Starting options", [button](HWND box) { click(box, button); });
        click(window, ZENDRIK_IDC_SELECT);
        return pumpUntil(dialog, [this] { return !dialog.isRunning(); });
    }

    // Select stays disabled until both are chosen, and a disabled button ignores a click, so tests
    // that press it begin with this.
    void chooseRouteAndTrain() {
        chooseEntry(window, ZENDRIK_IDC_TRAIN_LIST, "Express");
        chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "demo.csv");
    }

    // The order of these members matters: each is built from ones above it, and destruction runs
    // the other way, so the folder is removed after the dialog and the context are gone.
    testing::TempFolder work;
    MessageBoxUserInterface boxes;
    WindowThreadUserInterface ui;
    AppContext context;
    MainDialog dialog{context};
    // A plain copy of the handle. It keeps its value after the window is destroyed, which lets a
    // test ask IsWindow about it.
    HWND window = nullptr;
    std::vector<std::string> opened;
};

TEST_F(MainDialogTest, ListsFolderLineAndSelectThatWaitsForBoth) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_FOLDER_LINE), work.file("routes"));
    // The parent entry comes first, then the folders, then the routes; readme.txt is left out.
    EXPECT_EQ(entriesOf(window, ZENDRIK_IDC_ROUTE_LIST),
              (std::vector<std::string>{"  (..)", "  (old)", "demo.csv", "hills.kvt"}));
    EXPECT_EQ(entriesOf(window, ZENDRIK_IDC_TRAIN_LIST),
              (std::vector<std::string>{"Express", "Local"}));
    EXPECT_FALSE(enabled(window, ZENDRIK_IDC_SELECT));

    chooseEntry(window, ZENDRIK_IDC_TRAIN_LIST, "Express");
    // A train without a route is not enough.
    EXPECT_FALSE(enabled(window, ZENDRIK_IDC_SELECT));
    chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "hills.kvt");
    EXPECT_TRUE(enabled(window, ZENDRIK_IDC_SELECT));
    EXPECT_EQ(context.settings.shell.selectedRouteFile, "hills.kvt");
    EXPECT_EQ(context.settings.shell.selectedTrain, "Express");
    EXPECT_EQ(context.settings.shell.routeKind, RouteKind::Kvt);

    // Walking onto a folder only marks it; activating it opens the folder.
    chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "  (old)");
    // Marking a folder takes the place of the chosen route, so Select goes off again although the
    // train is still chosen.
    EXPECT_FALSE(enabled(window, ZENDRIK_IDC_SELECT));
    // Still the four entries of the first folder: the list was not refilled.
    EXPECT_EQ(entriesOf(window, ZENDRIK_IDC_ROUTE_LIST).size(), 4u);
    chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "  (old)", LBN_DBLCLK);
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_FOLDER_LINE), work.file("routes/old"));
    EXPECT_EQ(entriesOf(window, ZENDRIK_IDC_ROUTE_LIST),
              (std::vector<std::string>{"  (..)", "old.rw"}));
    // The refilled list starts with nothing selected.
    EXPECT_EQ(SendDlgItemMessageW(window, ZENDRIK_IDC_ROUTE_LIST, LB_GETCURSEL, 0, 0), LB_ERR);
}

// The second click of the double click whose first click opened a folder lands on the refilled
// list: it must not open the entry that came to lie under the mouse.
TEST_F(MainDialogTest, DoubleClickOnAFolderActsOnce) {
    chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "  (old)", LBN_DBLCLK);
    // Both notifications are sent, and no message is fetched between them, so the message time
    // stands still and this one counts as part of the first double click.
    chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "  (..)", LBN_DBLCLK);
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_FOLDER_LINE), work.file("routes/old"));
    waitPastDoubleClick(dialog);
    // The same notification as before, now taken as a new double click.
    chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "  (..)", LBN_DBLCLK);
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_FOLDER_LINE), work.file("routes"));
}

TEST_F(MainDialogTest, ProcessOnlyWritesTheTemporaryRouteAndStaysOpen) {
    chooseRouteAndTrain();
    // The values of StartAction are also the control ids of the buttons in the Starting options,
    // hence the cast.
    ASSERT_TRUE(runWith(static_cast<int>(StartAction::ProcessOnly)));
    EXPECT_TRUE(fileExists(work.file("routes/qeltemp.csv")));
    EXPECT_TRUE(fileExists(work.file("qel.tmp")));
    EXPECT_FALSE(fileExists(work.file("chart.html")));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_STATUS_LINE),
              "Temporary route written: " + work.file("routes/qeltemp.csv"));
    // The bar keeps its position while hidden, so the end value can still be read after the run.
    EXPECT_EQ(SendDlgItemMessageW(window, ZENDRIK_IDC_PROGRESS, PBM_GETPOS, 0, 0), 100);
    EXPECT_FALSE(visible(window, ZENDRIK_IDC_PROGRESS));
    EXPECT_FALSE(visible(window, ZENDRIK_IDC_OPEN_CHART));
    EXPECT_TRUE(visible(window, ZENDRIK_IDC_SHOW_FOLDER));
    // The controls must be usable again once the run is over.
    EXPECT_TRUE(enabled(window, ZENDRIK_IDC_SELECT));
    EXPECT_TRUE(enabled(window, ZENDRIK_IDC_ROUTE_LIST));
    click(window, ZENDRIK_IDC_SHOW_FOLDER);
    EXPECT_EQ(opened, std::vector<std::string>{work.file("routes")});
    saveScreenshot(window, "win32-main");
}

TEST_F(MainDialogTest, TechChartWritesTheChartAndOffersToOpenIt) {
    // A temporary route from an earlier run: the chart run is expected to remove it, not just to
    // write none.
    work.write("routes/qeltemp.csv", "old route");
    chooseRouteAndTrain();
    ASSERT_TRUE(runWith(static_cast<int>(StartAction::TechChart)));
    EXPECT_TRUE(fileExists(work.file("chart.html")));
    EXPECT_FALSE(fileExists(work.file("routes/qeltemp.csv")));
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_STATUS_LINE),
              "Tech chart written: " + work.file("chart.html"));
    ASSERT_TRUE(visible(window, ZENDRIK_IDC_OPEN_CHART));
    click(window, ZENDRIK_IDC_OPEN_CHART);
    EXPECT_EQ(opened, std::vector<std::string>{work.file("chart.html")});
}

TEST_F(MainDialogTest, StartLaunchesTheSimulatorAndCloses) {
    std::string simulator;
    ASSERT_TRUE(readWholeFile(ZENDRIK_STAND_IN_PATH, simulator));
    // Puts a working program under the simulator's name into the configured folder, so that there
    // is something to launch.
    work.write("vorn/vornnet.exe", simulator);
    chooseRouteAndTrain();
    ASSERT_TRUE(runWith(static_cast<int>(StartAction::Start)));
    // The run ending and the window closing are separate steps, so the test pumps on until the
    // handle is no longer valid.
    EXPECT_TRUE(pumpUntil(dialog, [this] { return !IsWindow(window); }));
    EXPECT_EQ(dialog.window(), nullptr);
    const std::string record = work.file("simulator-record.txt");
    // The record is written by the launched process, which runs on its own and may finish later
    // than the window.
    ASSERT_TRUE(pumpUntil(dialog, [&] { return fileExists(record); }));
    EXPECT_EQ(work.read("simulator-record.txt"), "vornnet.exe\n" + work.file("routes/qeltemp.csv") +
                                                     "\nroute found\nin " + work.file("vorn") +
                                                     "\n");
}

TEST_F(MainDialogTest, CancelledStartingOptionsSaveNothing) {
    chooseRouteAndTrain();
    // Taken after the choices and before the dialog opens, so a difference can come only from the
    // cancelled dialog.
    const std::string config = work.read(ConfigFileName);
    DialogWatcher options(L"Starting options", [](HWND box) {
        click(box, TiltingTrainBox);
        click(box, 651);
        click(box, static_cast<int>(StartAction::Cancel));
    });
    click(window, ZENDRIK_IDC_SELECT);
    ASSERT_TRUE(pumpUntil(dialog, [&] { return options.seen(); }));
    // One more pass, so that a run wrongly started by the dialog would have a chance to show
    // before the checks.
    pumpUntil(dialog, [] { return true; });
    EXPECT_FALSE(dialog.isRunning());
    EXPECT_EQ(work.read(ConfigFileName), config);
    EXPECT_EQ(context.settings.options.tiltingTrain, 0);
    EXPECT_FALSE(fileExists(work.file("qel.tmp")));
    EXPECT_FALSE(fileExists(work.file("routes/qeltemp.csv")));
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_STATUS_LINE), "");
}

TEST_F(MainDialogTest, StartingOptionsShowTheOptionsAndRefuseWhatTheyCannotTake) {
    chooseRouteAndTrain();
    std::string chance, time;
    // Both start with the value that fails the test, so a watcher that did not act cannot pass for
    // a success.
    bool startAfterBadChance = true, noEffectChecked = false;
    // The action runs on the watcher's thread and writes these locals by reference; they are read
    // once seen() has returned true.
    DialogWatcher options(L"Starting options", [&](HWND box) {
        noEffectChecked = IsDlgButtonChecked(box, 650) == BST_CHECKED;
        time = textOf(box, CustomTimeField);
        SetDlgItemTextW(box, PathChanceField, L"250");
        chance = textOf(box, PathChanceField);
        // An empty field is accepted as text but must disable Start. The valid 35 that follows
        // makes the dialog usable again, and it is the value expected in the settings.
        SetDlgItemTextW(box, PathChanceField, L"");
        startAfterBadChance = enabled(box, static_cast<int>(StartAction::Start));
        SetDlgItemTextW(box, PathChanceField, L"35");
        click(box, static_cast<int>(StartAction::ProcessOnly));
    });
    click(window, ZENDRIK_IDC_SELECT);
    ASSERT_TRUE(pumpUntil(dialog, [&] { return options.seen() && !dialog.isRunning(); }));
    EXPECT_TRUE(noEffectChecked);
    EXPECT_EQ(time, "16.30");
    EXPECT_EQ(chance, "20");  // 250 refused: the field keeps the last value it could take
    EXPECT_FALSE(startAfterBadChance);
    EXPECT_EQ(context.settings.options.pathChancePercent, 35);
}

TEST_F(MainDialogTest, ConfigureSavesAndTheListsFollow) {
    work.write("routes2/other.rw", "[Railway]\r\n");
    const std::string picked = work.makeFolder("picked trains");
    // Answers the Browse button in place of a folder dialog, so the watcher has no second window
    // to find. It also checks the caption and the starting folder it is given.
    dialog.setFolderPicker(
        [&](HWND, const std::string& caption, const std::string& start) -> std::string {
            EXPECT_EQ(caption, "Train folder");
            EXPECT_EQ(start, work.file("trains"));
            return picked;
        });
    std::string shownRoutes;
    DialogWatcher configure(L"Configure QEL", [&](HWND box) {
        shownRoutes = textOf(box, RouteFolderField);
        SetDlgItemTextW(box, RouteFolderField, widePath(work.file("routes2")).c_str());
        click(box, ZENDRIK_IDC_BROWSE_TRAINS);
        click(box, ConfigureSaved);
    });
    // Sent, so the modal dialog runs inside this call and is closed when it returns; no pumping is
    // needed before the checks.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(ZENDRIK_IDM_CONFIGURE, 0), 0);
    EXPECT_TRUE(configure.seen());
    EXPECT_EQ(shownRoutes, work.file("routes"));
    EXPECT_EQ(context.settings.config.routeFolder, work.file("routes2"));
    EXPECT_EQ(context.settings.config.trainFolder, picked);
    const std::string config = work.read(ConfigFileName);
    // The line end belongs to the search: without it, a longer path that begins the same way would
    // match too.
    EXPECT_NE(config.find(work.file("routes2") + "\n"), std::string::npos) << config;
    EXPECT_NE(config.find(picked + "\n"), std::string::npos) << config;
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_FOLDER_LINE), work.file("routes2"));
    EXPECT_EQ(entriesOf(window, ZENDRIK_IDC_ROUTE_LIST),
              (std::vector<std::string>{"  (..)", "other.rw"}));
    // The picked folder was just created and holds no trains. It does exist, so this is an empty
    // list.
    EXPECT_TRUE(entriesOf(window, ZENDRIK_IDC_TRAIN_LIST).empty());
    EXPECT_FALSE(enabled(window, ZENDRIK_IDC_SELECT));
}

// A train folder that is not there: the train list gives its place to a hint, whose own
// Configure button opens the Configure dialog; once the folder is mended the list returns.
TEST_F(MainDialogTest, MissingTrainFolderShowsItsHintAndConfigureFromIt) {
    EXPECT_TRUE(visible(window, ZENDRIK_IDC_TRAIN_LIST));
    EXPECT_FALSE(visible(window, ZENDRIK_IDC_TRAIN_HINT));
    EXPECT_FALSE(visible(window, ZENDRIK_IDC_TRAIN_HINT_CONFIGURE));

    // Just a path; the folder is not created.
    const std::string gone = work.file("gone trains");
    {
        // The block ends this watcher before the next one starts. Both look for the same caption,
        // so two at once could act on the same dialog.
        DialogWatcher configure(L"Configure QEL", [&](HWND box) {
            SetDlgItemTextW(box, TrainFolderField, widePath(gone).c_str());
            click(box, ConfigureSaved);
        });
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(ZENDRIK_IDM_CONFIGURE, 0), 0);
        EXPECT_TRUE(configure.seen());
    }
    EXPECT_EQ(context.settings.config.trainFolder, gone);
    EXPECT_FALSE(visible(window, ZENDRIK_IDC_TRAIN_LIST));
    EXPECT_TRUE(visible(window, ZENDRIK_IDC_TRAIN_HINT));
    EXPECT_TRUE(visible(window, ZENDRIK_IDC_TRAIN_HINT_CONFIGURE));
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_TRAIN_HINT), "Folder not found: " + gone);
    // The route side has its own hint and button, which must not react to the train folder.
    EXPECT_TRUE(visible(window, ZENDRIK_IDC_ROUTE_LIST));
    EXPECT_FALSE(visible(window, ZENDRIK_IDC_HINT_CONFIGURE));

    {
        DialogWatcher configure(L"Configure QEL", [&](HWND box) {
            SetDlgItemTextW(box, TrainFolderField, widePath(work.file("trains")).c_str());
            click(box, ConfigureSaved);
        });
        // The hint's button has to lead to the same dialog as the menu command above.
        click(window, ZENDRIK_IDC_TRAIN_HINT_CONFIGURE);
        EXPECT_TRUE(configure.seen());
    }
    EXPECT_EQ(context.settings.config.trainFolder, work.file("trains"));
    EXPECT_TRUE(visible(window, ZENDRIK_IDC_TRAIN_LIST));
    EXPECT_FALSE(visible(window, ZENDRIK_IDC_TRAIN_HINT));
    EXPECT_FALSE(visible(window, ZENDRIK_IDC_TRAIN_HINT_CONFIGURE));
    EXPECT_EQ(entriesOf(window, ZENDRIK_IDC_TRAIN_LIST),
              (std::vector<std::string>{"Express", "Local"}));
}

TEST_F(MainDialogTest, UnreadableRouteShowsAnErrorBoxFromTheWorker) {
    // A route that is listed, then deleted before the run reads it.
    work.write("routes/gone.csv", DemoRoute);
    // The lists were filled before gone.csv was written. Going into a folder and back reads the
    // folder again and brings the file into the list; the wait keeps the second double click from
    // being ignored.
    chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "  (old)", LBN_DBLCLK);
    waitPastDoubleClick(dialog);
    chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "  (..)", LBN_DBLCLK);
    ASSERT_EQ(textOf(window, ZENDRIK_IDC_FOLDER_LINE), work.file("routes"));
    chooseEntry(window, ZENDRIK_IDC_TRAIN_LIST, "Express");
    chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "gone.csv");
    ASSERT_TRUE(deleteFile(work.file("routes/gone.csv")));
    std::string boxText;
    // Two watchers run at once in this test, this one and the one in runWith. They wait for
    // different captions and do not disturb each other.
    DialogWatcher box(L"Error", [&](HWND error) {
        boxText = textOf(error, MessageBoxTextId);
        // Closes the message box as its OK button would.
        SendMessageW(error, WM_COMMAND, IDOK, 0);
    });
    ASSERT_TRUE(runWith(static_cast<int>(StartAction::ProcessOnly)));
    EXPECT_TRUE(box.seen());
    const std::string detail = work.file("routes/gone.csv") + " (the file does not exist)";
    // The box sets the heading apart with a blank line, while the status line puts the same text
    // on one line.
    EXPECT_EQ(boxText, "Could not read route file:\r\n\r\n" + detail);
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_STATUS_LINE), "Could not read route file: " + detail);
    EXPECT_FALSE(visible(window, ZENDRIK_IDC_SHOW_FOLDER));
}

TEST_F(MainDialogTest, KeyboardWalksTheListsAndEnterActs) {
    HWND routes = GetDlgItem(window, ZENDRIK_IDC_ROUTE_LIST);
    SetFocus(routes);
    // Home goes to entry 0, the parent, and Down to entry 1, the folder; the next Down reaches
    // demo.csv at 2.
    pressKey(dialog, VK_HOME);
    pressKey(dialog, VK_DOWN);
    // The arrow keys walk onto the folder without opening it.
    EXPECT_EQ(SendMessageW(routes, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_FOLDER_LINE), work.file("routes"));
    pressKey(dialog, VK_DOWN);
    EXPECT_EQ(context.settings.shell.selectedRouteFile, "demo.csv");
    // Tab is handled by the dialog manager, so this also checks that the program's loop passes
    // keys on to it.
    pressKey(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(window, ZENDRIK_IDC_TRAIN_LIST));
    // Home chooses the first train, and with the route already chosen this enables Select; the
    // next Tab can then stop there, as a disabled button is skipped.
    pressKey(dialog, VK_HOME);
    EXPECT_EQ(context.settings.shell.selectedTrain, "Express");
    EXPECT_TRUE(enabled(window, ZENDRIK_IDC_SELECT));
    pressKey(dialog, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(window, ZENDRIK_IDC_SELECT));

    // Enter on the train list opens the Starting options.
    SetFocus(GetDlgItem(window, ZENDRIK_IDC_TRAIN_LIST));
    {
        DialogWatcher options(L"Starting options",
                              [](HWND box) { click(box, static_cast<int>(StartAction::Cancel)); });
        pressKey(dialog, VK_RETURN);
        pumpUntil(dialog, [&] { return options.seen(); });
        EXPECT_TRUE(options.seen());
    }
    // Enter on a folder opens it.
    SetFocus(routes);
    // From the top again, so the selection lands on the folder whatever was chosen before.
    pressKey(dialog, VK_HOME);
    pressKey(dialog, VK_DOWN);
    pressKey(dialog, VK_RETURN);
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_FOLDER_LINE), work.file("routes/old"));
}

TEST_F(MainDialogTest, DoubleClicksOpenTheInformationDialogs) {
    // Selects the route first, because the double click below sends its own notification alone.
    chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "demo.csv");
    std::string name, train, description;
    {
        DialogWatcher info(L"Route information", [&](HWND box) {
            name = textOf(box, ZENDRIK_IDC_ROUTE_NAME);
            train = textOf(box, ZENDRIK_IDC_ROUTE_TRAIN);
            description = textOf(box, ZENDRIK_IDC_ROUTE_DESCRIPTION);
            saveScreenshot(box, "win32-route-information");
            click(box, IDOK);
        });
        chooseEntry(window, ZENDRIK_IDC_ROUTE_LIST, "demo.csv", LBN_DBLCLK);
    }
    EXPECT_EQ(name, "Demo line");
    EXPECT_EQ(train, "Express");
    // The $chr(13) of the route's comment arrives as a full line break, as an edit control needs
    // it.
    EXPECT_EQ(description, "A short demo line\r\nwith two stations");

    std::string trainName, trainText;
    // Not a colour, so the comparison fails if the pixel was not read.
    COLORREF panelPixel = CLR_INVALID;
    {
        DialogWatcher info(L"Train information", [&](HWND box) {
            trainName = textOf(box, ZENDRIK_IDC_TRAIN_NAME);
            trainText = textOf(box, ZENDRIK_IDC_TRAIN_TEXT);
            HDC screen = GetDC(box);
            // One pixel is enough, as the picture has a single colour; the position goes through
            // scaledPixels to fit the scale of the box.
            panelPixel = GetPixel(screen, scaledPixels(box, 60), scaledPixels(box, 60));
            ReleaseDC(box, screen);
            saveScreenshot(box, "win32-train-information");
            click(box, IDOK);
        });
        chooseEntry(window, ZENDRIK_IDC_TRAIN_LIST, "Express");
        chooseEntry(window, ZENDRIK_IDC_TRAIN_LIST, "Express", LBN_DBLCLK);
    }
    EXPECT_EQ(trainName, "Express");
    EXPECT_EQ(trainText, "Express train\r\nfour coaches\r\n");
    // The colour of panel.bmp; train.bmp would give 40, 90, 160.
    EXPECT_EQ(panelPixel, RGB(200, 60, 40));
}

// The windows for the README: shown one after another and saved (only when asked for).
TEST_F(MainDialogTest, Screenshots) {
    // Skipped rather than passed, so the test report shows that no pictures were made.
    if (std::getenv("ZENDRIK_SCREENSHOTS") == nullptr) GTEST_SKIP() << "no ZENDRIK_SCREENSHOTS";
    chooseRouteAndTrain();
    {
        DialogWatcher options(L"Starting options", [](HWND box) {
            saveScreenshot(box, "win32-starting-options");
            click(box, static_cast<int>(StartAction::Cancel));
        });
        click(window, ZENDRIK_IDC_SELECT);
        // Keeps the messages flowing until the watcher has taken its picture and cancelled.
        pumpUntil(dialog, [&] { return options.seen(); });
    }
    {
        DialogWatcher configure(L"Configure QEL", [](HWND box) {
            saveScreenshot(box, "win32-configure");
            click(box, ZENDRIK_IDC_CANCEL_CONFIGURE);
        });
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(ZENDRIK_IDM_CONFIGURE, 0), 0);
    }
    {
        DialogWatcher about(L"About", [](HWND box) {
            saveScreenshot(box, "win32-about");
            click(box, IDOK);
        });
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(ZENDRIK_IDM_ABOUT, 0), 0);
    }
    {
        DialogWatcher box(L"Error", [](HWND error) {
            saveScreenshot(error, "win32-error");
            SendMessageW(error, WM_COMMAND, IDOK, 0);
        });
        // Called directly on the UI thread: the box is modal, so this returns after the watcher
        // has closed it.
        context.ui.showError("Could not read route file:", work.file("routes/gone.csv"));
    }
}

// A first start without qel10.cfg: both list areas explain and offer Configure.
TEST(FirstStart, ListAreasExplainAndOfferConfigure) {
    // The folder stays empty, so startUpShell finds no configuration there.
    testing::TempFolder work;
    RecordingUserInterface recording;
    AppContext context(recording, work.path());
    startUpShell(context);
    MainDialog dialog(context);
    HWND window = dialog.create();
    ASSERT_NE(window, nullptr);
    // Needed before the checks, since controls of a hidden window do not count as visible.
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(visible(window, ZENDRIK_IDC_ROUTE_HINT));
    EXPECT_TRUE(visible(window, ZENDRIK_IDC_HINT_CONFIGURE));
    EXPECT_FALSE(visible(window, ZENDRIK_IDC_ROUTE_LIST));
    EXPECT_NE(textOf(window, ZENDRIK_IDC_ROUTE_HINT).find("Configure"), std::string::npos);
    EXPECT_TRUE(visible(window, ZENDRIK_IDC_TRAIN_HINT));
    EXPECT_TRUE(visible(window, ZENDRIK_IDC_TRAIN_HINT_CONFIGURE));
    EXPECT_FALSE(visible(window, ZENDRIK_IDC_TRAIN_LIST));
    EXPECT_EQ(textOf(window, ZENDRIK_IDC_TRAIN_HINT),
              "No train folder set: open Menu \u203a Configure");
}

}  // namespace
}  // namespace zendrik

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Has to come before the tests, which create windows as soon as they run.
    zendrik::startUpWindows();
    return RUN_ALL_TESTS();
}
