// The online update of the draw history, in three steps so that the slow
// one can leave the window's thread: plan (reads the database: which years,
// from which serial, whether the old history goes), fetch (loads the year
// pages and reads the draws out of their text; touches no database), store
// (the purge and the append in one transaction, or nothing).
#pragma once

#include "common/GameProfile.h"
#include "common/SharedState.h"
#include "history/derive.h"
#include "history/entry.h"
#include "platform/PageLoader.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}

// Settings key ("IniSetting") of the results site's address.
inline const QString kResultsAddressKey = QStringLiteral("LsUrl");

// One draw read from a results page.
struct FetchedDraw {
    QString issue;
    int serial = 0;
    std::vector<int> digits; // position 1 first
    DrawDate date;
};

// What the scan of one year's page found: the draws newer than the newest
// stored one, from the first serial on without a gap, and the issue found
// but not readable that stopped the scan, if any.
struct YearScan {
    std::vector<FetchedDraw> draws;
    QString unreadableIssue;
};

// Reads one year's draws out of the text of its page, from `firstSerial` on,
// stopping at an issue not after `newestIssue` (empty: none stored).
using YearScanner = YearScan (*)(const GameProfile& p, const QString& pageText, int year, int firstSerial,
                                 const QString& newestIssue);

// The whole path and query of one year's page, for the official game that
// `lotteryKind` selects (Kosmar).
using YearPath = QString (*)(int lotteryKind, int year);

// Where a game's draws are published and how its pages read.
struct OnlineSource {
    int firstYear = 0;           // no draw before this year is fetched
    QString yearColumn;          // history column holding a draw's year
    QString pathAndQuery;        // after the site's address, before the year span
    YearPath yearPath = nullptr; // when set, replaces pathAndQuery and the span
    YearScanner scan = nullptr;  // nullptr: the game's loader is not there yet
};

// The source of `p`; nullptr for a game without an online update.
const OnlineSource* onlineSource(const GameProfile& p);

// The scan of the digit games' chart pages: at the first occurrence p of an
// issue, the date's year at p + 7, month at p + 12, day at p + 15, and digit
// i at p + 18 + 2i. An issue counts only when every digit and the date read.
YearScan scanChartYear(const GameProfile& p, const QString& pageText, int year, int firstSerial,
                       const QString& newestIssue);

// The page of `year`: the site's address, the path and query, the year span.
QString yearAddress(const OnlineSource& source, const QString& resultsAddress, int year,
                    int lotteryKind = kLotteryKindFucai3D);

// What the update will do, decided from the stored draws.
struct UpdatePlan {
    int currentYear = 0;
    bool purge = false;        // the oldest stored year lies more than the years kept back
    int startYear = 0;         // UpdateStartYear
    int startSerial = 1;       // UpdateStartSerial
    QString newestIssue;       // newest draw that stays stored; empty when none does
    QString mustReachIssue;    // with a purge: the stored newest, which the fetched draws must reach
    std::vector<int> prevDraw; // numbers of the draw before the first fetched one
    int lotteryKind = kLotteryKindFucai3D; // LotteryKind when the update started (Kosmar)
};

// Plans an update keeping `updateYears` years of the official game
// `lotteryKind`; nullopt with *error when the history cannot be read.
std::optional<UpdatePlan> planUpdate(db::Database& database, const GameProfile& p, const OnlineSource& source,
                                     int updateYears, int currentYear, QString* error,
                                     int lotteryKind = kLotteryKindFucai3D);

using PageFetch = std::function<web::FetchResult(const QString& url)>;

// The draws an update read, derived and ready to store, and where it stopped.
struct FetchedHistory {
    std::vector<StoredDraw> draws; // issue order
    QStringList addresses;         // pages requested, in order
    int failedYear = 0;            // the year whose page did not come; 0 when none failed
    QString failure;               // why it did not come
    QString unreadableIssue;       // the issue that could not be read; empty when none
};

// Loads the years of `plan` in order and reads their draws; the first page
// that does not come or the first issue that does not read ends it. Safe off
// the window's thread.
FetchedHistory fetchNewDraws(const GameProfile& p, const OnlineSource& source, const UpdatePlan& plan,
                             const QString& resultsAddress, const PageFetch& fetch);

// What storing did; message is the one closing message, empty when all went well.
struct UpdateOutcome {
    int storedCount = 0;
    bool purged = false;
    QString message;
};

// Stores what was fetched in one transaction: with a due purge, the deletion
// of every draw and the append, and only when the fetched draws reach the
// newest stored issue; else the append alone.
UpdateOutcome storeNewDraws(db::Database& database, const GameProfile& p, const UpdatePlan& plan,
                            const FetchedHistory& fetched);

// The confirmation asked before an update, and its title.
QString onlineUpdateQuestion();
QString onlineUpdateTitle();
// The prompt of the input box that asks for the results site's address.
QString resultsAddressPrompt();
