/*
 * Checks that settings stored under an application name reach that application's INI file and come
 * back as text, integers or booleans. The fixture's scratch folder exists before a test body opens
 * a store, and the store is expected to find its file in there. Tests then look at both sides: the
 * values the store returns and the raw bytes on disk, which show when a write took place and how
 * it was spelled. For the fallback cases the INI file is written by hand before the store opens
 * it.
 */
#include "platform/settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "support/tempSettings.h"

#include <gtest/gtest.h>

namespace {

// Settings in a scratch configuration folder.
class SettingsTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no store is opened without a
    // valid scratch folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString iniPath(const char* app) const {
        return dir.filePath(QStringLiteral("FormulaDesk/%1.ini").arg(QLatin1StringView(app)));
    }

    // A file that cannot be opened gives empty bytes. A check that something is absent would then
    // pass too, so it needs a check beside it that something else is present.
    QByteArray iniBytes(const char* app) const {
        QFile f(iniPath(app));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The assertions end this helper, not the test that called it. The file is closed when f goes
    // out of scope, so the bytes are complete on disk before the caller opens a store.
    void writeIni(const char* app, const QByteArray& bytes) const {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("FormulaDesk")));
        QFile f(iniPath(app));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    TempSettings dir;
};

TEST_F(SettingsTest, WritesLandInTheUserFolderAtOnce) {
    SettingsStore store(QStringLiteral("ZUDOZ"));
    // Both sides go through QFileInfo so that two spellings of one path, such as a relative and an
    // absolute one, still compare equal.
    EXPECT_EQ(QFileInfo(store.fileName()).absoluteFilePath(), QFileInfo(iniPath("ZUDOZ")).absoluteFilePath());

    store.setText(QStringLiteral("IniSetting"), QStringLiteral("JSQS"), QStringLiteral("50"));
    // No destructor or exit has run: the file must already hold the value.
    EXPECT_TRUE(iniBytes("ZUDOZ").contains("JSQS=50"));
}

TEST_F(SettingsTest, BatchWritesOnceWhenItEndsAndReadsItsOwnWrites) {
    SettingsStore store(QStringLiteral("ZUDOZ"));
    // Written before the batch begins, so it lands at once and gives the file a known old value to
    // hold while the batch is open.
    store.setText(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("old"));
    {
        // The batch lasts as long as this object. The braces end it before the file is read again
        // below.
        const SettingsBatch batch(store);
        store.setText(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("new"));
        store.setInteger(QStringLiteral("2"), QStringLiteral("text2"), 7);
        {
            // An inner batch leaves the writing to the outer one.
            const SettingsBatch inner(store);
            store.setBoolean(QStringLiteral("3"), QStringLiteral("b"), true);
        }
        // Inside the batch the store answers with the pending values, while the file still has the
        // old one. The check for 0=old also proves the file is readable, without which the missing
        // text2 would mean nothing. The inner batch has ended by now and must not have caused a
        // write.
        EXPECT_EQ(store.text(QStringLiteral("1"), QStringLiteral("0"), {}), "new");
        EXPECT_EQ(store.integer(QStringLiteral("2"), QStringLiteral("text2"), 0), 7);
        EXPECT_TRUE(store.boolean(QStringLiteral("3"), QStringLiteral("b"), false));
        EXPECT_TRUE(iniBytes("ZUDOZ").contains("0=old"));
        EXPECT_FALSE(iniBytes("ZUDOZ").contains("text2"));
    }
    const QByteArray written = iniBytes("ZUDOZ");
    EXPECT_TRUE(written.contains("0=new"));
    EXPECT_TRUE(written.contains("text2=7"));
    EXPECT_TRUE(written.contains("b=True"));
    EXPECT_EQ(SettingsStore(QStringLiteral("ZUDOZ")).text(QStringLiteral("1"), QStringLiteral("0"), {}), "new");
}

TEST_F(SettingsTest, RoundTripsTextIntegerAndBoolean) {
    {
        SettingsStore store(QStringLiteral("3REV"));
        // The comma, equals sign and semicolon can all have a meaning in INI syntax, and the first
        // two characters are not ASCII. The text must come back unchanged all the same.
        store.setText(QStringLiteral("IniSetting"), QStringLiteral("Path"), QStringLiteral("连准, a=b; c"));
        store.setText(QStringLiteral("IniSetting"), QStringLiteral("Empty"), QString());
        store.setInteger(QStringLiteral("IniSetting"), QStringLiteral("JSQS"), -42);
        store.setBoolean(QStringLiteral("IniSetting"), QStringLiteral("JSFF"), true);
        store.setBoolean(QStringLiteral("IniSetting"), QStringLiteral("Off"), false);
        store.setText(QStringLiteral("3"), QStringLiteral("L1A"), QStringLiteral("x"));
        // Differs from JSQS above in case alone. If keys were folded, this would overwrite -42 and
        // the integer check below would fail.
        store.setText(QStringLiteral("IniSetting"), QStringLiteral("jsqs"), QStringLiteral("lower"));
    }
    const SettingsStore store(QStringLiteral("3REV"));
    const QString sec = QStringLiteral("IniSetting");
    EXPECT_EQ(store.text(sec, QStringLiteral("Path"), {}), QStringLiteral("连准, a=b; c"));
    // A key stored with empty text counts as present, so the default "def" must not be returned.
    EXPECT_EQ(store.text(sec, QStringLiteral("Empty"), QStringLiteral("def")), QString());
    EXPECT_EQ(store.integer(sec, QStringLiteral("JSQS"), 0), -42);
    EXPECT_EQ(store.text(sec, QStringLiteral("JSQS"), {}), QStringLiteral("-42"));
    EXPECT_TRUE(store.boolean(sec, QStringLiteral("JSFF"), false));
    EXPECT_FALSE(store.boolean(sec, QStringLiteral("Off"), true));
    EXPECT_EQ(store.text(sec, QStringLiteral("JSFF"), {}), QStringLiteral("True"));
    EXPECT_EQ(store.text(QStringLiteral("3"), QStringLiteral("L1A"), {}), QStringLiteral("x"));
    EXPECT_EQ(store.text(sec, QStringLiteral("jsqs"), {}), QStringLiteral("lower")) << "keys keep their case";

    const QByteArray ini = iniBytes("3REV");
    EXPECT_TRUE(ini.contains("[IniSetting]"));
    EXPECT_TRUE(ini.contains("JSFF=True"));
    EXPECT_TRUE(ini.contains("Off=False"));
    EXPECT_TRUE(ini.contains("[3]"));
}

TEST_F(SettingsTest, DefaultsForAbsentOrNonConvertingValues) {
    writeIni("ZUDOZ", "[IniSetting]\n"
                      "Word=abc\nTail=12x\nBlank=\nNum=17\nMinus=-1\nZero=0\nLower=true\nUpper=FALSE\n"
                      "Half=1.5\nList=a, b\n"
                      "[1]\nN=5\n");
    const SettingsStore store(QStringLiteral("ZUDOZ"));
    const QString sec = QStringLiteral("IniSetting");

    // A value converts as a whole or not at all: 12x is not read as 12, nor 1.5 cut to 1. Both
    // give the default 7, as does a blank value.
    const struct {
        const char* key;
        int def, out;
    } ints[] = {
        {"Absent", 7, 7}, {"Word", 7, 7}, {"Tail", 7, 7},   {"Blank", 7, 7},
        {"Half", 7, 7},   {"Num", 7, 17}, {"Minus", 7, -1},
    };
    for (const auto& c : ints)
        EXPECT_EQ(store.integer(sec, QString::fromLatin1(c.key), c.def), c.out) << c.key;
    EXPECT_EQ(store.integer(QStringLiteral("1"), QStringLiteral("N"), 0), 5);
    EXPECT_EQ(store.integer(QStringLiteral("2"), QStringLiteral("N"), 9), 9);

    // Word is tried with both defaults to show that the default itself comes back, not a fixed
    // answer. Numbers convert as zero or non-zero, so -1 is true, and the words true and false
    // count in any case. Where a value does convert, the default is the opposite, so a fallback
    // would show.
    const struct {
        const char* key;
        bool def, out;
    } bools[] = {
        {"Absent", true, true}, {"Absent", false, false}, {"Word", true, true},   {"Word", false, false},
        {"Tail", true, true},   {"Blank", false, false},  {"Minus", false, true}, {"Zero", true, false},
        {"Lower", false, true}, {"Upper", true, false},
    };
    for (const auto& c : bools)
        EXPECT_EQ(store.boolean(sec, QString::fromLatin1(c.key), c.def), c.out) << c.key << " def " << c.def;

    EXPECT_EQ(store.text(sec, QStringLiteral("Absent"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(store.text(sec, QStringLiteral("Word"), QStringLiteral("def")), QStringLiteral("abc"));
    // Unquoted in a handwritten file, the comma survives but the blank after it does not: "a, b"
    // reads as "a,b". Text the store wrote itself keeps both, as the round trip above shows.
    EXPECT_EQ(store.text(sec, QStringLiteral("List"), {}), QStringLiteral("a,b"));
}

} // namespace
