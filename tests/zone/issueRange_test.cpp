// The interval settings read at start-up and the issue-range dialog's OK,
// without a window: which stored values stand, which fall back, and what a
// refused OK leaves.
#include "app/sharedState.h"
#include "games/registry.h"
#include "platform/settings.h"
#include "support/tempSettings.h"
#include "zone/issueRange.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs the start-up reading and the dialog's OK against a settings file, then compares both what
// is stored and what the EvalSettings hold, since an OK can change one and not the other. Each
// case starts from an emptied store, and the second test carries one store and one EvalSettings
// through a chain of OKs, so each step there depends on the ones before it.
class IssueRangeSettings : public ::testing::Test {
protected:
    SettingsStore freshStore() {
        SettingsStore store(varnelProfile().settingsApp);
        // The fixture's directory lasts for a whole test, so without this removal the values of
        // one loop case would still be there for the next.
        QFile::remove(store.fileName());
        return store;
    }
    static QString stored(const SettingsStore& store, const char* key) {
        // The default marks a key that was never written, which an empty default could not tell
        // from a stored empty text.
        return store.text(kIniSetting, QLatin1String(key), QStringLiteral("<absent>"));
    }

    TempSettings dir;
};

TEST_F(IssueRangeSettings, StoredBoundsAndTheirFallbacks) {
    const struct {
        const char* first;
        const char* last;
        qint64 wantFirst;
        qint64 wantLast;
    } cases[] = {
        {"2016010", "2016020", 2016010, 2016020}, {"16001", "abc", 2016001, 2016040},
        {"2016000", "99999999999", 2016001, 2016040}, {"2016030", "2016010", 2016030, 2016010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.last);
        SettingsStore store = freshStore();
        store.setText(kIniSetting, QStringLiteral("lngJSFw0"), QString::fromLatin1(c.first));
        store.setText(kIniSetting, QStringLiteral("lngJSFw1"), QString::fromLatin1(c.last));
        store.setText(kIniSetting, QStringLiteral("ZDqujian"), QStringLiteral("True"));
        // The last two arguments supply the fallbacks: "2016000" gives way to 2016001, and "abc"
        // and "99999999999" to 2016040. Each bound is judged alone, so the reversed pair stands as
        // stored.
        const EvalSettings s = readStartupSettings(store, varnelProfile(), 2016001, 2016040);
        EXPECT_TRUE(s.useIssueRange);
        EXPECT_EQ(s.issueRange.first, c.wantFirst);
        EXPECT_EQ(s.issueRange.last, c.wantLast);
    }
    // Reversed bounds hold no issue.
    EXPECT_FALSE((IssueRange{2016030, 2016010}.contains(2016020)));

    SettingsStore store = freshStore();
    store.setText(QStringLiteral("Option"), QStringLiteral("Usetimes"), QStringLiteral("abc"));
    // Reading the settings also writes: the unreadable count "abc" has become 2 once this returns.
    readStartupSettings(store, varnelProfile());
    EXPECT_EQ(store.text(QStringLiteral("Option"), QStringLiteral("Usetimes"), {}), QStringLiteral("2"));
    readStartupSettings(store, tarvikProfile());
    EXPECT_EQ(store.text(QStringLiteral("Option"), QStringLiteral("Usetimes"), {}), QStringLiteral("2"))
        << "the digit games do not count their starts";
}

// A box the option does not need is stored only when valid; every draw
// stores the count 0 whatever the third box holds.
TEST_F(IssueRangeSettings, OkStoresTheValidBoxes) {
    SettingsStore store = freshStore();
    EvalSettings s = readStartupSettings(store, varnelProfile(), 2016001, 2016040);
    EXPECT_FALSE(confirmIssueRange(store, s, {AllDraws, "2016005", "20160", "abc"}));
    EXPECT_EQ(stored(store, "lngJSFw0"), QStringLiteral("2016005"));
    EXPECT_EQ(stored(store, "lngJSFw1"), QStringLiteral("<absent>"));
    EXPECT_EQ(stored(store, "intJsqs"), QStringLiteral("0"));
    EXPECT_EQ(s.lookbackPeriods, 0);
    EXPECT_EQ(s.issueRange.last, 2016040);

    // 40000 is over the 16-bit limit of 32767, yet the interval option does not need that box, so
    // the OK is accepted and the stored 0 stays.
    EXPECT_FALSE(confirmIssueRange(store, s, {Interval, "2016001", "2016002", "40000"}));
    EXPECT_EQ(stored(store, "intJsqs"), QStringLiteral("0"));
    EXPECT_FALSE(confirmIssueRange(store, s, {LastDraws, "", "", ""}));
    EXPECT_EQ(s.lookbackPeriods, 0);
    EXPECT_FALSE(confirmIssueRange(store, s, {LastDraws, "", "", "32767"}));
    EXPECT_EQ(s.lookbackPeriods, 32767);
    EXPECT_EQ(issueRangeLoadOption(s), LastDraws);

    const std::optional<IssueRangeRefusal> refused = confirmIssueRange(store, s, {Interval, "2016001", "", "5"});
    ASSERT_TRUE(refused);
    // Boxes count from 0, so 1 is the empty last issue. The valid "5" in the third box is not
    // taken either.
    EXPECT_EQ(refused->box, 1);
    EXPECT_EQ(s.lookbackPeriods, 32767) << "a refused OK takes nothing";
}

} // namespace
