// Resource and control ids of zendrik.exe, shared by the resource script and the code. The resource
// compiler reads only the preprocessor, so these are macros; the dialogs' own field ids come from
// the shell's forms (start_options_form.h, configure_form.h) and are written out here once more
// for the resource script.
#pragma once

#define ZENDRIK_IDI_PROGRAM 500
#define ZENDRIK_IDR_MENU 100
#define ZENDRIK_IDR_ACCELERATORS 110

// The menu commands.
#define ZENDRIK_IDM_QUIT 101
#define ZENDRIK_IDM_CONFIGURE 102
#define ZENDRIK_IDM_ABOUT 105
#define ZENDRIK_IDM_ROUTE_INFO 106
#define ZENDRIK_IDM_TRAIN_INFO 107

// The main window.
#define ZENDRIK_IDD_MAIN 200
#define ZENDRIK_IDC_ROUTE_LIST 300
#define ZENDRIK_IDC_TRAIN_LIST 301
#define ZENDRIK_IDC_SELECT 302
#define ZENDRIK_IDC_FOLDER_LINE 303
#define ZENDRIK_IDC_ROUTE_HINT 304
#define ZENDRIK_IDC_HINT_CONFIGURE 305
#define ZENDRIK_IDC_STATUS_LINE 306
#define ZENDRIK_IDC_OPEN_CHART 307
#define ZENDRIK_IDC_SHOW_FOLDER 308
#define ZENDRIK_IDC_TRAIN_HINT 309
#define ZENDRIK_IDC_TRAIN_HINT_CONFIGURE 310
#define ZENDRIK_IDC_PROGRESS 451

// The Configure dialog; 401 to 405 are the shell's ConfigureControl ids.
#define ZENDRIK_IDD_CONFIGURE 400
#define ZENDRIK_IDC_SIMULATOR_FOLDER 401
#define ZENDRIK_IDC_ROUTE_FOLDER 402
#define ZENDRIK_IDC_TRAIN_FOLDER 403
#define ZENDRIK_IDC_SAVE 404
#define ZENDRIK_IDC_CANCEL_CONFIGURE 405
#define ZENDRIK_IDC_BROWSE_SIMULATOR 406
#define ZENDRIK_IDC_BROWSE_ROUTES 407
#define ZENDRIK_IDC_BROWSE_TRAINS 408
#define ZENDRIK_IDC_LAUNCHER 409
#define ZENDRIK_IDC_CONFIGURE_EXAMPLES 410

// The information dialogs and the About box.
#define ZENDRIK_IDD_ROUTE_INFO 600
#define ZENDRIK_IDC_ROUTE_DESCRIPTION 601
#define ZENDRIK_IDC_ROUTE_NAME 602
#define ZENDRIK_IDC_ROUTE_TRAIN 603
#define ZENDRIK_IDD_TRAIN_INFO 620
#define ZENDRIK_IDC_TRAIN_TEXT 621
#define ZENDRIK_IDC_TRAIN_NAME 623
#define ZENDRIK_IDD_ABOUT 130

// The Starting options dialog; its controls carry the shell's StartOptionsControl ids and the
// radio buttons the StartOptions values.
#define ZENDRIK_IDD_START_OPTIONS 630
