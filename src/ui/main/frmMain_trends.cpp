// The trend windows of 走势统计: the trend chart, the omission table and a
// parameter's course, each modeless over the session, opened once and
// brought forward after. They follow the session's signals themselves.
#include "ui/main/frmMain.h"

#include "platform/widgets/screenFit.h"
#include "ui/trends/frmCanshuZs.h"
#include "ui/trends/frmYilou.h"
#include "ui/trends/frmZoushi.h"

namespace {

// Opens the window `pointer` holds, building it with `make` when it is not
// open, as large as it asks to be.
template <class Window, class Make>
void openTrendWindow(QPointer<Window>& pointer, Make make) {
    if (pointer) {
        pointer->show();
        pointer->raise();
        pointer->activateWindow();
        return;
    }
    pointer = make();
    pointer->setAttribute(Qt::WA_DeleteOnClose);
    // The size it asks for, cut to the screen, centred over the main
    // window with its frame.
    openOnScreen(pointer, pointer->sizeHint(), Opening::OverMainWindow);
    pointer->show();
    pointer->raise();
    pointer->activateWindow();
}

} // namespace

void frmMain::showTrendChart() {
    openTrendWindow(m_frmZoushi, [this] { return new frmZoushi(*m_session, this); });
}

void frmMain::showOmissions() {
    openTrendWindow(m_frmYilou, [this] { return new frmYilou(*m_session, this); });
}

void frmMain::showParamTrend() {
    openTrendWindow(m_frmCanshuZs, [this] { return new frmCanshuZs(*m_session, this); });
}
