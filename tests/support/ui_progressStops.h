// The ways a user stops the work behind a progress dialog, as the user does
// them: its "停止" button clicked, its close box, or Esc.
#pragma once

class QProgressDialog;

// Clicks the dialog's one button, which reads "停止".
void clickProgressStop(QProgressDialog& progress);
// The close box: the dialog refuses to close, the work is stopped instead.
void closeProgressBox(QProgressDialog& progress);
// Esc pressed over the dialog.
void pressProgressEsc(QProgressDialog& progress);
