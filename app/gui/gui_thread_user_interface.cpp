/*
 * Passes each box request to target_ on the GUI thread and brings the answer back through a local
 * variable, which is filled before onGuiThread returns.
 */
#include "gui_thread_user_interface.h"

#include <QThread>
#include <string>

namespace zendrik {

template <typename Call>
void GuiThreadUserInterface::onGuiThread(Call call) {
    // On the GUI thread a blocking queued call would wait for the very thread it has stopped, so
    // the call is made directly.
    if (QThread::currentThread() == guiObject_->thread()) {
        call();
    } else {
        // The worker waits here until the box is closed; the texts it passed stay alive.
        QMetaObject::invokeMethod(guiObject_, call, Qt::BlockingQueuedConnection);
    }
}

bool GuiThreadUserInterface::showError(std::string_view message,
                                       std::optional<std::string_view> detail) {
    bool result = false;
    onGuiThread([&] { result = target_.showError(message, detail); });
    return result;
}

bool GuiThreadUserInterface::askYesNo(std::string_view caption, std::string_view text) {
    bool result = false;
    onGuiThread([&] { result = target_.askYesNo(caption, text); });
    return result;
}

void GuiThreadUserInterface::showInformation(std::string_view caption, std::string_view text) {
    onGuiThread([&] { target_.showInformation(caption, text); });
}

}  // namespace zendrik
