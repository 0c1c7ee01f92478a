// Qt's own texts come in Chinese once its translations are installed, and
// stay in English without them; the file dialog's columns follow.
#include "platform/widgets/qtTranslations.h"

#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

QString buttonText(QDialogButtonBox::StandardButton which) {
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

TEST(QtTranslations, StandardButtonsAndFileDialogInChinese) {
    QTranslator* translator = installQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm is missing";
    const struct {
        QDialogButtonBox::StandardButton button;
        const char16_t* text;
    } cases[] = {{QDialogButtonBox::Ok, u"确定"},
                 {QDialogButtonBox::Cancel, u"取消"},
                 {QDialogButtonBox::Yes, u"是"},
                 {QDialogButtonBox::No, u"否"}};
    for (const auto& c : cases)
        EXPECT_EQ(buttonText(c.button).remove(QLatin1Char('&')).section(QLatin1Char('('), 0, 0),
                  QString::fromUtf16(c.text));

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    const QString shown = texts.join(QLatin1Char('|'));
    for (const char16_t* text : {u"查找范围", u"文件名称", u"打开"})
        EXPECT_TRUE(shown.contains(QString::fromUtf16(text))) << shown.toStdString();

    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
}

// Under a desktop locale that is not Chinese (the tests run under the one
// they are given), the file dialog's columns still speak Chinese, headers
// and texts, and each is as wide as its texts.
TEST(QtTranslations, FileDialogColumnsInChineseAndWhole) {
    QTranslator* translator = installQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm is missing";
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("公式.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("L1A+L2A\r\n");
    file.close();

    const std::unique_ptr<QFileDialog> dialog = dlg::openFileDialog(
        nullptr, QStringLiteral("读取公式文本"), folder.path(), QStringLiteral("文本文件 (*.txt)"));
    dialog->show();
    auto* details = dialog->findChild<QTreeView*>();
    ASSERT_NE(details, nullptr);
    const QAbstractItemModel* model = details->model();
    // The file's row, once the dialog has read its folder and its type.
    QModelIndex row;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        const QModelIndex root = details->rootIndex();
        for (int r = 0; r < model->rowCount(root); ++r)
            if (model->index(r, 0, root).data().toString() == QStringLiteral("公式.txt") &&
                !model->index(r, 2, root).data().toString().isEmpty())
                row = model->index(r, 0, root);
        if (row.isValid()) break;
    }
    ASSERT_TRUE(row.isValid()) << "the folder was not listed";
    QApplication::processEvents();

    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const auto text = [&](int column) { return row.siblingAtColumn(column).data().toString(); };
    EXPECT_EQ(text(1), chinese.formattedDataSize(9));
    EXPECT_EQ(text(3), chinese.toString(QFileInfo(path).lastModified(), QLocale::ShortFormat));
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    EXPECT_FALSE(text(2).contains(latin)) << text(2).toStdString();
    const QHeaderView* header = details->header();
    for (int c = 0; c < 4; ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        EXPECT_FALSE(title.contains(latin)) << title.toStdString();
        if (c == 0) continue;
        EXPECT_GE(details->columnWidth(c), header->fontMetrics().horizontalAdvance(title))
            << title.toStdString();
        EXPECT_GE(details->columnWidth(c), details->fontMetrics().horizontalAdvance(text(c)) + 6)
            << text(c).toStdString();
    }

    dialog->close();
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(QLocale::system());
}

TEST(QtTranslations, MissingFileLeavesQtInEnglish) {
    const QTemporaryDir empty;
    EXPECT_EQ(installQtTranslations(*qApp, empty.path()), nullptr);
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
}

} // namespace
