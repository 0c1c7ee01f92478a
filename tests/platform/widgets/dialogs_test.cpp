// Prompts under a script: answers come from the queue in order, an empty
// queue answers OK or Cancel, and every prompt is recorded as shown. Enter
// presses the default button a box names, and a prompt under a busy pointer
// shows the normal one.
#include "platform/widgets/busyPointer.h"
#include "platform/widgets/scriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Acts once on the first modal window of type T shown while the returned
// timer lives, from within the event loop of the prompt under test.
template <class T> std::unique_ptr<QTimer> onModal(std::function<void(T&)> act) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QTimer* t = timer.get();
    QObject::connect(t, &QTimer::timeout, [t, act = std::move(act)] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible()) return;
        t->stop();
        act(*window);
    });
    timer->start();
    return timer;
}

TEST(ScriptedDialogs, AnswersFromTheQueueAndRecordsPrompts) {
    ScriptedDialogs script{dlg::Reply{dlg::Answer::No, std::nullopt}};
    script.type("12345");
    script.answer(dlg::Answer::Retry);

    EXPECT_EQ(dlg::MsgBox("删除吗？", dlg::Buttons::YesNo, dlg::Icon::Question, "确认"), dlg::Answer::No);
    EXPECT_EQ(dlg::InputBox("输入期号", "输入", "2024001"), std::optional<QString>("12345"));
    EXPECT_EQ(dlg::MsgBox("失败", dlg::Buttons::RetryCancel, dlg::Icon::Critical), dlg::Answer::Retry);
    EXPECT_EQ(script.pending(), 0u);

    const auto& p = script.prompts();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].kind, dlg::Prompt::Message);
    EXPECT_EQ(p[0].text, "删除吗？");
    EXPECT_EQ(p[0].title, "确认");
    EXPECT_EQ(p[0].buttons, dlg::Buttons::YesNo);
    EXPECT_EQ(p[0].icon, dlg::Icon::Question);
    EXPECT_EQ(p[1].kind, dlg::Prompt::Input);
    EXPECT_EQ(p[1].text, "输入期号");
    EXPECT_EQ(p[1].title, "输入");
    EXPECT_EQ(p[1].defaultText, "2024001");
    EXPECT_EQ(p[2].buttons, dlg::Buttons::RetryCancel);
    EXPECT_EQ(p[2].icon, dlg::Icon::Critical);
}

TEST(ScriptedDialogs, EmptyQueueAnswersOkAndCancelsInput) {
    ScriptedDialogs script;
    EXPECT_EQ(dlg::MsgBox("完成"), dlg::Answer::OK);
    EXPECT_EQ(dlg::InputBox("名称"), std::nullopt);
    EXPECT_EQ(script.prompts().size(), 2u);
}

TEST(ScriptedDialogs, TitleDefaultsToTheApplicationName) {
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("测试程序");
    ScriptedDialogs script;
    dlg::MsgBox("x");
    dlg::InputBox("y");
    QCoreApplication::setApplicationName(name);
    ASSERT_EQ(script.prompts().size(), 2u);
    EXPECT_EQ(script.prompts()[0].title, "测试程序");
    EXPECT_EQ(script.prompts()[1].title, "测试程序");
}

// The program's caption titles a box, not the name its settings are kept under.
TEST(ScriptedDialogs, TitleDefaultsToTheProgramsCaption) {
    const QString name = QCoreApplication::applicationName();
    const QString caption = QGuiApplication::applicationDisplayName();
    QCoreApplication::setApplicationName("ZUDOZ");
    QGuiApplication::setApplicationDisplayName("七星彩程序");
    ScriptedDialogs script;
    dlg::MsgBox("x");
    dlg::InputBox("y");
    QGuiApplication::setApplicationDisplayName(caption);
    QCoreApplication::setApplicationName(name);
    ASSERT_EQ(script.prompts().size(), 2u);
    EXPECT_EQ(script.prompts()[0].title, "七星彩程序");
    EXPECT_EQ(script.prompts()[1].title, "七星彩程序");
}

// The real box, Enter pressed as soon as it shows: the first button unless
// the caller named another, and the script records the same default.
TEST(MsgBox, EnterPressesTheDefaultButton) {
    struct Case {
        dlg::Buttons buttons;
        std::optional<dlg::Answer> named;
        dlg::Answer pressed;
    };
    const Case cases[] = {
        {dlg::Buttons::YesNo, std::nullopt, dlg::Answer::Yes},
        {dlg::Buttons::YesNo, dlg::Answer::No, dlg::Answer::No},
        {dlg::Buttons::YesNoCancel, dlg::Answer::No, dlg::Answer::No},
        {dlg::Buttons::OKCancel, std::nullopt, dlg::Answer::OK},
        {dlg::Buttons::OKCancel, dlg::Answer::Cancel, dlg::Answer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pressed));
        const auto enter = onModal<QMessageBox>([](QMessageBox& box) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&box, &press);
        });
        EXPECT_EQ(dlg::MsgBox("?", c.buttons, dlg::Icon::Question, "t", c.named), c.pressed);

        ScriptedDialogs script;
        dlg::MsgBox("?", c.buttons, dlg::Icon::Question, "t", c.named);
        EXPECT_EQ(script.prompts().back().defaultAnswer, c.pressed);
    }
}

// Buttons that say what they do: the real box shows each text on the button
// it names, Enter presses the default, Esc and the close box cancel, and a
// click answers as the standard button under the text; the script records
// the texts.
TEST(MsgBox, ButtonTextsNameTheButtonsAndKeepTheirAnswers) {
    const QStringList texts{QStringLiteral("更新并保留旧号码"), QStringLiteral("更新并删除"),
                            QStringLiteral("取消")};
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> act;
        dlg::Answer pressed;
    } cases[] = {
        {"Enter", [](QMessageBox& box) { QTest::keyClick(box.windowHandle(), Qt::Key_Return); },
         dlg::Answer::Yes},
        {"Esc", [](QMessageBox& box) { QTest::keyClick(box.windowHandle(), Qt::Key_Escape); },
         dlg::Answer::Cancel},
        {"the close box", [](QMessageBox& box) { box.windowHandle()->close(); }, dlg::Answer::Cancel},
        {"a click on the second",
         [](QMessageBox& box) {
             QAbstractButton* second = box.button(QMessageBox::No);
             QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {},
                               second->mapTo(&box, second->rect().center()));
         },
         dlg::Answer::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        const auto act = onModal<QMessageBox>([&](QMessageBox& box) {
            for (const auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                shown << box.button(which)->text();
            c.act(box);
        });
        EXPECT_EQ(
            dlg::MsgBox("?", dlg::Buttons::YesNoCancel, dlg::Icon::Question, "t", dlg::Answer::Yes, texts),
            c.pressed);
        EXPECT_EQ(shown, texts);
    }
    ScriptedDialogs script;
    dlg::MsgBox("?", dlg::Buttons::YesNoCancel, dlg::Icon::Question, "t", dlg::Answer::Yes, texts);
    EXPECT_EQ(script.prompts().back().buttonTexts, texts);
    EXPECT_EQ(script.prompts().back().defaultAnswer, dlg::Answer::Yes);
}

// The real save dialog opens in the proposed file's folder with its name
// filled in, and gives back the file the user accepts.
TEST(SaveFileName, ProposesTheFileAndGivesTheOneAccepted) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString proposed = QDir(folder.path()).filePath(QStringLiteral("Zoushi.png"));
    QString shownName;
    const auto accept = onModal<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        if (auto* name = dialog.findChild<QLineEdit*>()) shownName = name->text();
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    const std::optional<QString> chosen = dlg::SaveFileName("保存图片", proposed, "PNG 图片 (*.png)");
    EXPECT_EQ(shownName, QStringLiteral("Zoushi.png"));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QFileInfo(*chosen).fileName(), QStringLiteral("Zoushi.png"));
}

// The user is waited for, not the program: every kind of prompt shows the
// normal pointer over a busy one, which comes back after.
TEST(ScriptedDialogs, PromptsShowTheNormalPointerOverABusyOne) {
    ScriptedDialogs script;
    {
        const BusyPointer busy;
        dlg::MsgBox("?", dlg::Buttons::OKCancel);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        dlg::InputBox("?");
        dlg::OpenFileName("t", ".", "*.txt");
        dlg::SaveFileName("t", "./a.png", "*.png");
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(script.pointers(), (std::vector<Qt::CursorShape>(4, Qt::ArrowCursor)));
}

} // namespace
