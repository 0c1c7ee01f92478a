// A dialog the other windows wait for without losing their close boxes: their
// input is held, the dialog's and its prompts' is not, a close request
// reaches them, and the call returns the dialog's result.
#include "platform/widgets/windowHold.h"

#include "support/ui_mouse.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class Other : public QWidget {
public:
    Other() {
        auto* layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("按钮"), this);
        edit = new QLineEdit(this);
        layout->addWidget(button);
        layout->addWidget(edit);
    }
    QPushButton* button;
    QLineEdit* edit;
    int blocked = 0;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        QWidget::closeEvent(event);
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowBlocked) ++blocked;
        return QWidget::event(e);
    }
};

void typeInto(QWidget* target, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// Text an input method writes, as Chinese is typed.
void composeInto(QWidget* target, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

TEST(window_hold, OtherWindowsWaitButTheirCloseBoxesAnswer) {
    Other other;
    other.show();
    QDialog dialog(&other);
    auto* inDialog = new QPushButton(QStringLiteral("确定"), &dialog);
    int otherClicks = 0, dialogClicks = 0;
    QObject::connect(other.button, &QPushButton::clicked, [&] { ++otherClicks; });
    QObject::connect(inDialog, &QPushButton::clicked, [&] { ++dialogClicks; });

    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        clickAt(other.button, other.button->rect().center());
        typeInto(other.edit, QStringLiteral("a"));
        composeInto(other.edit, QStringLiteral("期"));
        clickAt(inDialog, inDialog->rect().center());
        EXPECT_EQ(otherClicks, 0);
        EXPECT_TRUE(other.edit->text().isEmpty());
        EXPECT_EQ(dialogClicks, 1);

        EXPECT_TRUE(other.close());
        EXPECT_EQ(other.closes, 1);
        dialog.done(7);
    });
    EXPECT_EQ(execHoldingOthers(dialog), 7);
    EXPECT_TRUE(ran);
    EXPECT_EQ(other.blocked, 0);

    // Once the dialog is done the other window takes input again.
    other.show();
    clickAt(other.button, other.button->rect().center());
    EXPECT_EQ(otherClicks, 1);
}

// A command's hold: input reaches only the objects it names, typed text
// included; a close request reaches only the windows it names, and any other
// is refused, not granted unseen.
TEST(input_hold, HoldsInputAndTypedTextAndRefusesCloseButWhereAllowed) {
    Other held, allowed;
    held.show();
    allowed.show();
    int clicks = 0;
    QObject::connect(allowed.button, &QPushButton::clicked, [&] { ++clicks; });
    {
        const InputHold hold([&](const QObject* o) { return o == allowed.button; },
                             [&](const QObject* o) { return o == &allowed; });
        typeInto(held.edit, QStringLiteral("a"));
        composeInto(held.edit, QStringLiteral("期"));
        EXPECT_TRUE(held.edit->text().isEmpty());
        clickAt(allowed.button, allowed.button->rect().center());
        EXPECT_EQ(clicks, 1);

        EXPECT_FALSE(held.close());
        EXPECT_TRUE(held.isVisible());
        EXPECT_EQ(held.closes, 0);
        EXPECT_TRUE(allowed.close());
        EXPECT_EQ(allowed.closes, 1);
    }
    composeInto(held.edit, QStringLiteral("期"));
    EXPECT_EQ(held.edit->text(), QStringLiteral("期"));
    EXPECT_TRUE(held.close());
}

} // namespace
