// Qt's own texts (the standard buttons, the file dialog) in the programs'
// language: Chinese, whatever the desktop's language. The texts Qt writes by
// locale rather than by translation (a file's type, size and date) follow
// the default locale, which is Chinese too; a folder's type, which Qt's
// catalogue lacks, and the size units, which the locale's data gives in
// Latin letters, come from here.
#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// Makes Chinese the default locale and installs Qt's Chinese translations
// from `folder` (by default the folder Qt was built to read them from) into
// `app`, which owns them. nullptr when the file is missing or unreadable:
// Qt's translated texts then stay in English.
QTranslator* installQtTranslations(QCoreApplication& app, const QString& folder = QString());

// `bytes` as the file dialog shows a size: the default locale's number with a
// Chinese unit ("9 字节", "2.93 千字节", "4.77 兆字节"), counted in 1024s.
QString chineseDataSize(qint64 bytes);
