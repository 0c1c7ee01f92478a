// The online update of the draw history, in three steps so that the slow
// one can leave the window's thread: plan (reads the database: which years,
// from which serial, whether the old history goes), fetch (loads the year
// pages and reads the draws out of their text; touches no database), store
// (the purge and the append in one transaction, or nothing).
#pragma once

#include "history/derive.h"
#include "history/entry.h"
#include "model/gameProfile.h"
#include "model/onlineSource.h"
#include "platform/expected.h"
#include "platform/pageLoader.h"
#include "platform/pageText.h"

#include <QString>
#include <QStringList>
#include <atomic>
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
// stored one, from the first serial on without a gap, and the issue that
// stopped the scan unread, if any: found but not readable, or missing or not
// drawn before a later draw of the year.
struct YearScan {
    std::vector<FetchedDraw> draws;
    QString unreadableIssue;
    QString missingIssue; // a serial not listed while a later one is
    bool stopped = false; // the stop flag ended the scan: it found nothing
    bool noDrawOfYear = false; // the page lists no draw of its year at all
};

// Told, on the scan's thread, each time a scan is about to look at its stop
// flag, with the characters of the text it has read so far: a test counts
// the looks, or raises the flag at the stretch it chooses.
using StopLook = std::function<void(qsizetype read)>;

// Reads one year's draws out of the text of its page as `layout` lists them,
// `positions` numbers each, from `firstSerial` on. At the first occurrence
// of each serial's marker that stands whole (no digit touches it but one the
// layout reads), an issue counts only when every number and the date read,
// number i within ranges[i] when given; the first that does not is reported
// and ends the scan. Stops before the first serial whose marker is missing or
// whose issue is not after `newestIssue` (empty: none stored). The text is
// read once, whatever its length; a raised `stop` ends the reading within a
// few milliseconds, and the scan comes back stopped; `look`, when given, is
// told of each look at `stop`. A page where no serial's marker stands whole
// lists no draw of the year.
YearScan scanYear(const PageLayout& layout, int positions, const QString& pageText, int year, int firstSerial,
                  const QString& newestIssue, const std::vector<NumberRange>& ranges = {},
                  const std::atomic<bool>* stop = nullptr, const StopLook& look = {});

// The page of `year`: the site's address, the path and query, the year span.
QString yearAddress(const OnlineSource& source, const QString& resultsAddress, int year, int lotteryKind = 0);

// What the update will do, decided from the stored draws.
struct UpdatePlan {
    int currentYear = 0;
    bool purge = false;        // the oldest stored year lies more than the years kept back
    int startYear = 0;         // UpdateStartYear
    int startSerial = 1;       // UpdateStartSerial
    QString newestIssue;       // newest draw that stays stored; empty when none does
    QString mustReachIssue;    // with a purge: the stored newest, which the fetched draws must reach
    std::vector<int> prevDraw; // numbers of the draw before the first fetched one
    int lotteryKind = 0;       // the official game's code when the update started (GameProfile::subGames)
    int purgedCount = 0; // with a purge: the stored draws before the start year, which no page brings back
    QString purgedUpTo;  // the newest of them

    // Whether storing would delete draws no page brings back: the user is
    // asked whether to keep them.
    bool deletesOldDraws() const { return purgedCount > 0; }
};

// What an update does with stored draws older than the years it keeps.
enum class OldDraws {
    Purge, // a due purge deletes them, with everything else read again
    Keep,  // planned as without a purge: they stay, the update adds the draws after the newest one
};

// Plans an update keeping `updateYears` years of the official game
// `lotteryKind`; fails when the history cannot be read.
Expected<UpdatePlan> planUpdate(db::Database& database, const GameProfile& p, const OnlineSource& source,
                                int updateYears, int currentYear, int lotteryKind = 0,
                                OldDraws oldDraws = OldDraws::Purge);

using PageFetch = std::function<web::FetchResult(const QString& url)>;

// Called before each page is asked for, with its year, on the thread that
// fetches: where the update has got to.
using YearStart = std::function<void(int year)>;

// The draws an update read, derived and ready to store, and where it stopped.
struct FetchedHistory {
    std::vector<StoredDraw> draws; // issue order
    QStringList addresses;         // pages requested, in order
    int failedYear = 0;            // the year whose page did not come or was not read; 0 when none failed
    QString failure;               // why it did not come
    bool pageUnread = false;       // the failed year's page came but was refused unread
    bool noLibrary = false;        // the failed year's page could not be asked for: libcurl is missing
    QString unreadableIssue;       // the issue that could not be read; empty when none
    QString missingIssue;          // the issue missing before a later one; empty when none
    int stoppedYear = 0;           // the year the stop came at, its page coming or read; 0 when none
    bool addressAtFault = false;   // the failed year's page failed in a way the address may be to blame for
    // The first year whose page came but listed no draw of that year, though
    // the year is past or has draws stored; 0 when none.
    int yearWithoutDraws = 0;

    // The year whose page listed none of its draws when that is why nothing
    // came: no draw came and nothing else ended the reading; 0 otherwise.
    int yearListingNone() const {
        const bool endedOtherwise =
            failedYear != 0 || stoppedYear != 0 || !unreadableIssue.isEmpty() || !missingIssue.isEmpty();
        return draws.empty() && !endedOtherwise ? yearWithoutDraws : 0;
    }

    // Whether a mended address could do better: the page did not come or
    // came without its table, or no draw came and a page listed none of its
    // year; a page refused unread or too large came from the right place.
    bool addressMayBeAtFault() const {
        if (failedYear != 0) return addressAtFault;
        return yearListingNone() != 0;
    }
};

// Loads the years of `plan` in order and reads their draws, each page within
// `reading`; the first page that does not come or is not read, the first
// issue that does not read, a missing one or the stop flag of `reading`
// (which should end `fetch` too) ends it. A page that lists no draw of its
// year ends that year only. A source read
// from its table bodies asks a page without any again, three times in all.
// `scanLook` is handed to each layout scan (scanYear). Safe off the window's
// thread.
FetchedHistory fetchNewDraws(const GameProfile& p, const OnlineSource& source, const UpdatePlan& plan,
                             const QString& resultsAddress, const PageFetch& fetch,
                             const YearStart& yearStart = {},
                             const apart::Bounds& reading = web::readBounds(web::kDefaultTimeLimit),
                             const StopLook& scanLook = {});

// What storing did; message says what went wrong, empty when all went well.
struct UpdateOutcome {
    int storedCount = 0;
    bool purged = false;
    QString message;
    int addedCount = 0;   // draws stored now whose issue was not stored before
    int removedCount = 0; // draws stored before whose issue is stored no more
};

// Stores what was fetched in one transaction: with a due purge, the deletion
// of every draw and the append, and only when the fetched draws reach the
// newest stored issue; else the append alone.
UpdateOutcome storeNewDraws(db::Database& database, const GameProfile& p, const UpdatePlan& plan,
                            const FetchedHistory& fetched);

// The confirmation asked before an update, and its title.
QString onlineUpdateQuestion();
// The confirmation asked before the update of `plan`: with a purge that
// removes draws, it says how many and the newest of them, and what each of
// the answers onlineUpdateKeepChoices() names does.
QString onlineUpdateQuestion(const UpdatePlan& plan);
// The buttons of the question of an update that would delete old draws:
// keep them (the default), delete them, cancel.
QStringList onlineUpdateKeepChoices();
// The message that ends an update: what went wrong, if anything, and how
// many draws it added and removed.
QString onlineUpdateClosing(const UpdateOutcome& outcome);
// What the fetch of an update read, for a question asked while it ran:
// "在线更新已完成，读到 3 期新的开奖号码。"; 已结束 where a page or an issue
// ended it.
QString onlineUpdateRead(const FetchedHistory& fetched);
QString onlineUpdateTitle();
// What the update's progress says while it reads the page of `year`.
QString onlineUpdateProgress(int year);
// The prompt of the input box that asks for the results site's address.
QString resultsAddressPrompt();
