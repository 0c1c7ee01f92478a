// Qt's own texts come in Chinese once its translations are installed, and
// stay in English without them; the file dialog's columns follow.
#include "platform/widgets/qtTranslations.h"

#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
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

#include <algorithm>
#include <limits>
#include <map>

namespace {

// Builds a new box on each call, so the button takes its text from whatever translator is
// installed at that moment. The text may still carry its mnemonic mark.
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
    // Translated buttons may carry a mnemonic: "取消(&C)" loses its "&", then all from the "(" on,
    // leaving "取消".
    for (const auto& c : cases)
        EXPECT_EQ(buttonText(c.button).remove(QLatin1Char('&')).section(QLatin1Char('('), 0, 0),
                  QString::fromUtf16(c.text));

    QFileDialog dialog;
    // Only a dialog made of Qt's own widgets has labels and buttons that findChildren can reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        texts << button->text();
    // The separator keeps a match from running across the texts of two widgets.
    const QString shown = texts.join(QLatin1Char('|'));
    for (const char16_t* text : {u"查找范围", u"文件名称", u"打开"})
        EXPECT_TRUE(shown.contains(QString::fromUtf16(text))) << shown.toStdString();

    // Translator and default locale belong to the whole process, so both are put back for the
    // tests that follow; the last check relies on it.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
}

// Under a desktop locale that is not Chinese (the tests run under the one
// they are given), the file dialog's columns still speak Chinese, headers
// and every text of a folder's row and a file's, and each is as wide as its
// texts.
TEST(QtTranslations, FileDialogColumnsInChineseAndWhole) {
    QTranslator* translator = installQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "qtbase_zh_CN.qm is missing";
    // Declared before the dialog, so the folder is removed only after the dialog is gone.
    const QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("资料")));
    const struct {
        QString name;
        QByteArray content;
        // The size column's expected text: 7 characters plus "\r\n" make 9 bytes, and 3000 / 1024
        // gives 2.93.
        QString size;
    } files[] = {{QStringLiteral("公式.txt"), "L1A+L2A\r\n", QStringLiteral("9 字节")},
                 {QStringLiteral("历史.txt"), QByteArray(3000, 'x'), QStringLiteral("2.93 千字节")}};
    for (const auto& f : files) {
        // Each file closes at the end of its pass, so its full size is on disk before the dialog
        // reads the folder. Without the Text flag "\r\n" is written unchanged on every platform.
        QFile file(folder.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.content);
    }

    const std::unique_ptr<QFileDialog> dialog = dlg::openFileDialog(
        nullptr, QStringLiteral("读取公式文本"), folder.path(), QStringLiteral("文本文件 (*.txt)"));
    dialog->show();
    auto* details = dialog->findChild<QTreeView*>();
    ASSERT_NE(details, nullptr);
    const QAbstractItemModel* model = details->model();
    // The rows by name, once the dialog has read the folder and every type.
    const QStringList names{QStringLiteral("资料"), files[0].name, files[1].name};
    std::map<QString, QModelIndex> rows;
    // False while any of the three names is missing, so the loop below runs at least once.
    const auto listed = [&] {
        return std::all_of(names.begin(), names.end(), [&](const QString& n) { return rows.count(n) > 0; });
    };
    QElapsedTimer waited;
    waited.start();
    // The file system model reads folders in the background and delivers through the event loop,
    // so events must run while waiting; 30 seconds is the limit.
    while (waited.elapsed() < 30000 && !listed()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // A plain QModelIndex may go stale once the model changes, so the map is rebuilt after
        // each round of events.
        rows.clear();
        const QModelIndex root = details->rootIndex();
        // A row counts only when its type column has text, since a name can be listed before its
        // details are known.
        for (int r = 0; r < model->rowCount(root); ++r)
            if (!model->index(r, 2, root).data().toString().isEmpty())
                rows[model->index(r, 0, root).data().toString()] = model->index(r, 0, root);
    }
    ASSERT_TRUE(listed()) << "the folder was not listed";
    QApplication::processEvents();

    // Only for names in the map: operator[] would add an invalid index for another and return an
    // empty text.
    const auto text = [&](const QString& name, int column) {
        return rows[name].siblingAtColumn(column).data().toString();
    };
    // Named outright, so the expected dates don't depend on the desktop's locale.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(text(QStringLiteral("资料"), 2), QStringLiteral("文件夹"));
    EXPECT_EQ(text(QStringLiteral("资料"), 1), QString());
    for (const auto& f : files) {
        EXPECT_EQ(text(f.name, 1), f.size);
        EXPECT_EQ(text(f.name, 3),
                  chinese.toString(QFileInfo(folder.filePath(f.name)).lastModified(), QLocale::ShortFormat));
    }
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const QHeaderView* header = details->header();
    for (int c = 0; c < 4; ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        EXPECT_FALSE(title.contains(latin)) << title.toStdString();
        // File names such as "公式.txt" hold Latin letters by right, so only the title of the name
        // column is checked.
        if (c == 0) continue;
        EXPECT_GE(details->columnWidth(c), header->fontMetrics().horizontalAdvance(title))
            << title.toStdString();
        for (const QString& name : names) {
            const QString shown = text(name, c);
            EXPECT_FALSE(shown.contains(latin)) << shown.toStdString();
            EXPECT_GE(details->columnWidth(c), details->fontMetrics().horizontalAdvance(shown) + 6)
                << shown.toStdString();
        }
    }

    dialog->close();
    QCoreApplication::removeTranslator(translator);
    delete translator;
    QLocale::setDefault(QLocale::system());
}

// Sizes count in 1024s with a Chinese unit from bytes to the largest a file
// can have.
TEST(QtTranslations, SizesInChineseUnits) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const struct {
        // Dividing by 1024 per unit, 5,000,000 bytes give 4.77 at the second step and
        // 3,000,000,000 give 2.79 at the third. The largest qint64 is one byte short of 8 * 2^60,
        // which rounds to 8.00. The shifted values start as qint64 because an int would overflow.
        qint64 bytes;
        const char16_t* text;
    } cases[] = {{0, u"0 字节"},
                 {1023, u"1,023 字节"},
                 {1024, u"1.00 千字节"},
                 {5'000'000, u"4.77 兆字节"},
                 {3'000'000'000, u"2.79 吉字节"},
                 {qint64(1) << 40, u"1.00 太字节"},
                 {qint64(3) << 50, u"3.00 拍字节"},
                 {std::numeric_limits<qint64>::max(), u"8.00 艾字节"}};
    for (const auto& c : cases)
        EXPECT_EQ(chineseDataSize(c.bytes), QString::fromUtf16(c.text)) << c.bytes;
    QLocale::setDefault(QLocale::system());
}

TEST(QtTranslations, MissingFileLeavesQtInEnglish) {
    const QTemporaryDir empty;
    // An empty folder holds no translation to load, so the result is null and there is nothing to
    // remove or delete.
    EXPECT_EQ(installQtTranslations(*qApp, empty.path()), nullptr);
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
}

} // namespace
