// Qt's own texts (the standard buttons, the file dialog) in the programs'
// language: Chinese, whatever the desktop's language.
#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// Installs Qt's Chinese translations from `folder` (by default the folder Qt
// was built to read them from) into `app`, which owns them. nullptr when the
// file is missing or unreadable: Qt's texts then stay in English.
QTranslator* installQtTranslations(QCoreApplication& app, const QString& folder = QString());
