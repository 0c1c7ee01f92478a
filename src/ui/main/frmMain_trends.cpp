// The trend windows of 走势统计: the trend chart, the omission table and a
// parameter's course, each modeless over the session, opened once and
// brought forward after. They follow the session's signals themselves.
#include "ui/main/frmMain.h"

#include "ui/main/modelessWindow.h"
#include "ui/trends/frmCanshuZs.h"
#include "ui/trends/frmYilou.h"
#include "ui/trends/frmZoushi.h"

void frmMain::showTrendChart() {
    openModeless(m_frmZoushi, [this] { return new frmZoushi(*m_session, this); });
}

void frmMain::showOmissions() {
    openModeless(m_frmYilou, [this] { return new frmYilou(*m_session, this); });
}

void frmMain::showParamTrend() {
    openModeless(m_frmCanshuZs, [this] { return new frmCanshuZs(*m_session, this); });
}
