// A main-window fixture for the formula commands: the controls they use by
// name, the formula tables read through the window's connection, and the
// documents the window asked the desktop to open.
#pragma once

#include "support/formulaRows.h"
#include "support/ui_mainWindowFixture.h"
#include "support/ui_openedDocuments.h"

#include "app/session.h"
#include "platform/widgets/flexGrid.h"
#include "platform/widgets/showWorkbook.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class FormulaWindowFixture : public MainWindowFixture {
protected:
    QString inFolder(const QString& name) {
        return QDir(window().session().formulaDb().folder()).filePath(name);
    }
    // The bytes of file `name` of the program folder; none, with a failure,
    // when it cannot be read.
    QByteArray folderFile(const QString& name) {
        QFile file(inFolder(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
    db::Database& db() { return window().session().formulaDb().db(); }
    FlexGrid* grid() { return control<FlexGrid>(QStringLiteral("MSFlexGrid2")); }
    QRadioButton* radio(const char* name) { return control<QRadioButton>(QString::fromLatin1(name)); }
    QString dump() { return dumpFormulaTables(db(), game()); }
    std::vector<FormulaRow> rows(const char* table) {
        return formulaRows(db(), game(), QString::fromLatin1(table));
    }

    OpenedDocuments documents;
    QStringList& opened = documents.paths;
};
