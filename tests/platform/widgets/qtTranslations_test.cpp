// Qt's own texts come in Chinese once its translations are installed, and
// stay in English without them.
#include "platform/widgets/qtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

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
    EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
}

TEST(QtTranslations, MissingFileLeavesQtInEnglish) {
    const QTemporaryDir empty;
    EXPECT_EQ(installQtTranslations(*qApp, empty.path()), nullptr);
    EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QStringLiteral("Cancel"));
}

} // namespace
