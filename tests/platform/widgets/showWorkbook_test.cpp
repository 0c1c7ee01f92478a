// Showing an export: the desktop opener and the dialogs are scripted, so the
// test sees what the user would be told.
#include "platform/widgets/showWorkbook.h"

#include "platform/widgets/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace sheet;

namespace {

// Runs showWorkbook and exportAndShow with both ways out to the user replaced by recorders. SetUp
// installs a responder that keeps each prompt and returns a default reply, and a test calls
// openerAnswers before the code under test to choose whether the desktop opener succeeds. The
// tests then compare the recorded URLs and prompts with the returned bool.
class ShowWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        dlg::setResponder([this](const dlg::Prompt& p) {
            prompts.push_back(p);
            return dlg::Reply{};
        });
    }
    void TearDown() override {
        // Both callbacks capture this fixture, so they are taken out before its vectors go; a
        // later call through them would write into destroyed objects.
        dlg::setResponder({});
        setDocumentOpener({});
    }
    // Installs an opener answering `result` and recording what it was asked.
    void openerAnswers(bool result) {
        setDocumentOpener([this, result](const QUrl& url) {
            opened.push_back(url);
            return result;
        });
    }

    QTemporaryDir dir;
    std::vector<dlg::Prompt> prompts;
    std::vector<QUrl> opened;
};

TEST_F(ShowWorkbookTest, NoHandlerShowsTheSystemMessage) {
    openerAnswers(false);
    const QString path = dir.filePath(QStringLiteral("lishi.xlsx"));

    EXPECT_FALSE(showWorkbook(path));
    // An assertion that ends the test, because the next line indexes the first element.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].kind, dlg::Prompt::Message);
    EXPECT_EQ(prompts[0].text, noSpreadsheetProgramMessage(path));
    EXPECT_EQ(prompts[0].title, QStringLiteral("列表显示错误"));
    EXPECT_EQ(prompts[0].buttons, dlg::Buttons::OK);
    EXPECT_EQ(prompts[0].icon, dlg::Icon::Exclamation);
}

TEST_F(ShowWorkbookTest, OpenedWorkbookNeedsNoMessage) {
    openerAnswers(true);
    EXPECT_TRUE(showWorkbook(dir.filePath(QStringLiteral("lishi.xlsx"))));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(ShowWorkbookTest, ExportWritesThenOpens) {
    openerAnswers(true);
    const QString path = workbookPath(dir.path(), QStringLiteral("lishi"));
    // The smallest grid: one row and one column, with a callback that ignores its indices.
    const SheetSource grid{1, 1, [](int, int) { return SheetCell{QStringLiteral("期号")}; }};

    EXPECT_TRUE(exportAndShow(path, grid));
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));
    EXPECT_TRUE(prompts.empty());
}

TEST_F(ShowWorkbookTest, FailedExportNamesTheFileOnceAndOpensNothing) {
    // The opener would succeed, so an empty list of URLs afterwards means it was not asked at all.
    openerAnswers(true);
    // The folder "missing" is not created inside the temporary directory, which is what makes the
    // write fail.
    const QString path = dir.filePath(QStringLiteral("missing/lishi.xlsx"));
    const SheetSource grid{1, 1, [](int, int) { return SheetCell{QStringLiteral("1")}; }};

    EXPECT_FALSE(exportAndShow(path, grid));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].title, QStringLiteral("文件写入失败"));
    EXPECT_EQ(prompts[0].text,
              QStringLiteral("无法写入文件：%1\n文件夹不存在").arg(QDir::toNativeSeparators(path)));
}

} // namespace
