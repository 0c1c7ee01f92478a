// Nothing is stored until every page has been read: a page that does not
// come, or an issue that does not read, ends the fetch, and the store then
// keeps what came before it. A due purge is planned as an empty history and
// runs in the same transaction as the append, only once the fetched draws
// reach the newest stored issue, so a failed fetch never costs a stored draw.
// Old draws the user keeps are planned as if no purge were due: the update
// goes on from the newest stored draw, whatever lies before it.
//
// The issue stored is formed from the year and serial scanned, never copied
// from the page: some pages write their issues with a two-digit year. A
// serial is read only at its own marker, so a marker that does not read can
// never borrow the numbers or the date of another draw.
#include "history/onlineUpdate.h"

#include "history/deletions.h"
#include "history/issue.h"
#include "platform/database.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <QStringMatcher>

#include <algorithm>
#include <utility>

namespace {

// Each scan reads at most this serial of a year.
constexpr int kLastSerial = 365;
// The characters a scan reads between two looks at its stop flag.
constexpr qsizetype kScanStretch = qsizetype(1) << 20;
// Loads of a page whose table has not come yet.
constexpr int kTableAttempts = 3;

// The number in `length` characters at `from`, all of them ASCII digits.
std::optional<int> numberAt(const QString& text, qsizetype from, qsizetype length) {
    if (from < 0 || from + length > text.size()) return std::nullopt;
    int value = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        if (!isAsciiDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i].unicode() - '0');
    }
    return value;
}

// Whether `offset` from a marker falls on a character the layout reads.
bool layoutReads(const PageLayout& layout, int positions, qsizetype offset) {
    auto within = [offset](qsizetype from, qsizetype length) {
        return offset >= from && offset < from + length;
    };
    if (within(layout.yearAt, 4) || within(layout.monthAt, 2) || within(layout.dayAt, 2)) return true;
    for (int i = 0; i < positions; ++i)
        if (within(layout.firstNumberAt + qsizetype(i) * layout.numberStep, layout.numberChars)) return true;
    return false;
}

// A marker stands as a whole issue when a digit touching it on either side is
// one the layout reads there: the marker "2022202" inside "20220222022-01-22"
// (row 2022022 and its date) is not the issue 2022202.
bool standsWhole(const PageLayout& layout, int positions, const QString& text, qsizetype at,
                 qsizetype markerLength) {
    const qsizetype before = at - 1;
    const qsizetype after = at + markerLength;
    if (before >= 0 && isAsciiDigit(text[before]) && !layoutReads(layout, positions, -1)) return false;
    if (after < text.size() && isAsciiDigit(text[after]) && !layoutReads(layout, positions, markerLength))
        return false;
    return true;
}

// Where each serial's marker first stands whole in the text, -1 where it
// does not: one pass over the text, whatever it holds, looking at `stop`
// between stretches of it. Empty when the stop ended it.
std::vector<qsizetype> firstMarkers(const PageLayout& layout, int positions, const QString& text,
                                    const QString& year, const std::atomic<bool>* stop,
                                    const StopLook& look) {
    const QString prefix = year + layout.serialSeparator;
    const qsizetype markerLength = prefix.size() + 3;
    const QStringMatcher matcher(prefix);
    std::vector<qsizetype> markers(kLastSerial + 1, -1);
    qsizetype from = 0;
    for (qsizetype stretchEnd = 0; stretchEnd < text.size();) {
        if (stop && look) look(stretchEnd);
        if (stop && stop->load()) return {};
        stretchEnd = std::min(text.size(), stretchEnd + kScanStretch);
        // A marker that begins in this stretch, though it may end past it.
        const QStringView view =
            QStringView(text).first(std::min(text.size(), stretchEnd + markerLength - 1));
        for (qsizetype at = matcher.indexIn(view, from); at >= 0; at = matcher.indexIn(view, at + 1)) {
            const std::optional<int> serial = numberAt(text, at + prefix.size(), 3);
            if (serial && *serial >= 1 && *serial <= kLastSerial && markers[size_t(*serial)] < 0 &&
                standsWhole(layout, positions, text, at, markerLength))
                markers[size_t(*serial)] = at;
            from = at + 1;
        }
        from = std::max(from, stretchEnd);
    }
    return markers;
}

// A number of the layout's width; with blankBeforeDigit, a blank may take
// the place of its first digit.
std::optional<int> layoutNumberAt(const PageLayout& layout, const QString& text, qsizetype from) {
    const qsizetype length = layout.numberChars;
    if (layout.blankBeforeDigit && length > 1 && from >= 0 && from < text.size() &&
        text[from] == QLatin1Char(' '))
        return numberAt(text, from + 1, length - 1);
    return numberAt(text, from, length);
}

// Whether the first number's field at `marker` holds a digit: a listed draw
// without one has not been drawn yet. Only the field's first character counts
// unless a blank may stand for a digit there: a row without numbers may be
// followed at once by the next row's text, digits included.
bool firstNumberHasDigit(const PageLayout& layout, const QString& text, qsizetype marker) {
    const qsizetype from = marker + layout.firstNumberAt;
    const qsizetype width = layout.blankBeforeDigit ? layout.numberChars : 1;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(from + width, text.size()); ++i)
        if (isAsciiDigit(text[i])) return true;
    return false;
}

// Whether a serial after `serial` is listed with numbers.
bool laterSerialDrawn(const PageLayout& layout, const QString& text, const std::vector<qsizetype>& markers,
                      int serial) {
    for (int n = serial + 1; n <= kLastSerial; ++n)
        if (markers[size_t(n)] >= 0 && firstNumberHasDigit(layout, text, markers[size_t(n)])) return true;
    return false;
}

// Every issue stored.
Expected<QSet<QString>> storedIssues(db::Database& database) {
    QSet<QString> issues;
    db::Statement all = database.prepare(QStringLiteral("SELECT strQQH FROM Lishi"));
    while (all.step())
        issues.insert(all.text(0));
    if (!all.ok()) return failure(all.error());
    return issues;
}

// Reading a column that may hold NULL or text: nullopt for anything but a
// positive whole number.
std::optional<int> yearValue(db::Statement& row, int column) {
    bool ok = false;
    const int year = row.text(column).toInt(&ok);
    return ok && year > 0 ? std::optional<int>(year) : std::nullopt;
}

// Whether every number lies in its position's range, without a repeat where
// the game's numbers differ.
bool drawHolds(const GameProfile& p, const std::vector<int>& numbers) {
    for (int i = 1; i <= p.positions; ++i)
        if (!p.rangeOfPosition(i).contains(numbers.at(size_t(i - 1)))) return false;
    return !repeatedPosition(p, numbers);
}

// The texts a page is read for: its body's, or those of its table bodies.
Expected<QStringList> pageTexts(const web::FetchResult& page, bool tableBodies,
                                const apart::Bounds& reading) {
    if (tableBodies) return web::elementTexts(page.bytes, page.contentType, QStringLiteral("tbody"), reading);
    const Expected<QString> body = web::bodyText(page.bytes, page.contentType, reading);
    if (!body) return failure(body.error());
    return QStringList{*body};
}

} // namespace

YearScan scanYear(const PageLayout& layout, int positions, const QString& pageText, int year, int firstSerial,
                  const QString& newestIssue, const std::vector<NumberRange>& ranges,
                  const std::atomic<bool>* stop, const StopLook& look) {
    YearScan scan;
    const QString y = issueText(year, 0).left(4); // the year as its issues begin
    const std::vector<qsizetype> markers = firstMarkers(layout, positions, pageText, y, stop, look);
    if (markers.empty()) {
        scan.stopped = true;
        return scan;
    }
    scan.noDrawOfYear = std::all_of(markers.begin(), markers.end(), [](qsizetype at) { return at < 0; });
    for (int n = std::max(firstSerial, 1); n <= kLastSerial; ++n) {
        const qsizetype at = markers[size_t(n)];
        const QString issue = issueText(year, n);
        if (at >= 0 && !newestIssue.isEmpty() && issue <= newestIssue) break;
        if (at < 0 || (layout.comingDrawsEndYear && !firstNumberHasDigit(layout, pageText, at))) {
            if (layout.comingDrawsEndYear && laterSerialDrawn(layout, pageText, markers, n))
                scan.missingIssue = issue;
            break;
        }
        FetchedDraw draw{issue, n, {}, {}};
        for (int i = 0; i < positions; ++i) {
            const std::optional<int> number =
                layoutNumberAt(layout, pageText, at + layout.firstNumberAt + i * layout.numberStep);
            if (!number || (size_t(i) < ranges.size() && !ranges[size_t(i)].contains(*number))) break;
            draw.digits.push_back(*number);
        }
        if (int(draw.digits.size()) != positions) {
            scan.unreadableIssue = issue;
            break;
        }
        if (layout.readsDate) {
            const auto dy = numberAt(pageText, at + layout.yearAt, 4);
            const auto dm = numberAt(pageText, at + layout.monthAt, 2);
            const auto dd = numberAt(pageText, at + layout.dayAt, 2);
            if (!dy || !dm || !dd || !QDate(*dy, *dm, *dd).isValid()) {
                scan.unreadableIssue = issue;
                break;
            }
            draw.date = DrawDate{*dy, *dm, *dd};
        }
        scan.draws.push_back(std::move(draw));
    }
    return scan;
}

QString yearAddress(const OnlineSource& source, const QString& resultsAddress, int year, int lotteryKind) {
    QString site = resultsAddress.trimmed();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    if (source.yearPath) return site + source.yearPath(lotteryKind, year);
    const QString y = QString::number(year);
    return site + source.pathAndQuery + y + QStringLiteral("001_") + y + QStringLiteral("365");
}

Expected<UpdatePlan> planUpdate(db::Database& database, const GameProfile& p, const OnlineSource& source,
                                int updateYears, int currentYear, int lotteryKind, OldDraws oldDraws) {
    const auto fail = [](const db::Statement& s) { return failure(s.error()); };
    UpdatePlan plan;
    plan.currentYear = currentYear;
    plan.lotteryKind = lotteryKind;
    plan.prevDraw.assign(size_t(p.positions), 0);
    const QString yearOfDraw =
        source.yearFromIssue ? QStringLiteral("substr(strQQH, 1, 4)") : source.yearColumn;

    db::Statement oldest =
        database.prepare(QStringLiteral("SELECT %1 FROM Lishi ORDER BY strQQH LIMIT 1").arg(yearOfDraw));
    const bool empty = !oldest.step();
    if (!oldest.ok()) return fail(oldest);
    if (!empty && oldDraws == OldDraws::Purge) {
        const std::optional<int> year = yearValue(oldest, 0);
        plan.purge = year && currentYear - *year > updateYears;
    }

    QStringList digits;
    for (int i = 1; i <= p.positions; ++i)
        digits << QStringLiteral("L%1A").arg(i);
    db::Statement newest =
        database.prepare(QStringLiteral("SELECT strQQH, %1, %2 FROM Lishi ORDER BY strQQH DESC LIMIT 1")
                             .arg(yearOfDraw, digits.join(QStringLiteral(", "))));
    const bool found = newest.step();
    if (!newest.ok()) return fail(newest);

    if (!found || plan.purge) {
        // A purged history is fetched as an empty one, from no page older
        // than the game (the first missing page would end the update).
        plan.startYear =
            currentYear - updateYears > source.firstYear ? currentYear - updateYears : source.firstYear;
        if (found) plan.mustReachIssue = newest.text(0);
        if (plan.purge) {
            db::Statement older =
                database.prepare(QStringLiteral("SELECT count(*), max(strQQH) FROM Lishi WHERE strQQH < ?"));
            older.bind(1, issueText(plan.startYear, 1));
            if (!older.step()) return fail(older);
            plan.purgedCount = older.int32(0);
            plan.purgedUpTo = older.text(1);
        }
    } else {
        plan.newestIssue = newest.text(0);
        const std::optional<int> year = yearValue(newest, 1);
        plan.startYear = year && *year >= source.firstYear ? *year : source.firstYear;
        for (int i = 0; i < p.positions; ++i)
            plan.prevDraw[size_t(i)] = newest.int32(2 + i);
    }
    plan.startSerial = plan.startYear == currentYear && !plan.newestIssue.isEmpty()
                           ? plan.newestIssue.right(3).toInt() + 1
                           : 1;
    return plan;
}

FetchedHistory fetchNewDraws(const GameProfile& p, const OnlineSource& source, const UpdatePlan& plan,
                             const QString& resultsAddress, const PageFetch& fetch,
                             const YearStart& yearStart, const apart::Bounds& reading,
                             const StopLook& scanLook) {
    FetchedHistory fetched;
    const auto stopAsked = [&reading] { return reading.stop && reading.stop->load(); };
    QString newest = plan.newestIssue;
    std::vector<int> prevDraw = plan.prevDraw;
    const int drawsPerYear = p.yearDrawCount;
    std::vector<NumberRange> ranges;
    for (int i = 1; i <= p.positions; ++i)
        ranges.push_back(p.rangeOfPosition(i));
    const bool tableBodies = source.pageText == PageText::TableBodies;
    for (int year = plan.startYear; year <= plan.currentYear; ++year) {
        const QString address = yearAddress(source, resultsAddress, year, plan.lotteryKind);
        QStringList texts;
        // A page may come before its table does: it is asked for again.
        for (int attempt = 1; attempt <= (tableBodies ? kTableAttempts : 1); ++attempt) {
            web::FetchResult page;
            Expected<QStringList> read;
            if (yearStart) yearStart(year);
            if (!stopAsked()) {
                fetched.addresses << address;
                page = fetch(address);
                if (page.ok) read = pageTexts(page, tableBodies, reading);
            }
            // A page a stop cut short, coming or being read, is not read.
            if (stopAsked()) {
                fetched.stoppedYear = year;
                break;
            }
            if (!page.ok) {
                fetched.failure = page.error;
                fetched.noLibrary = page.noLibrary;
                fetched.addressAtFault = page.addressMayBeAtFault();
                break;
            }
            // A page refused unread comes no better when asked again.
            if (!read) {
                fetched.failure = read.error();
                fetched.pageUnread = true;
                fetched.addressAtFault = false;
                break;
            }
            fetched.failure.clear();
            texts = *read;
            if (!texts.isEmpty()) break;
            fetched.failure = QStringLiteral("页面中没有开奖号码表");
            fetched.addressAtFault = true;
        }
        if (fetched.stoppedYear != 0) break;
        if (texts.isEmpty()) {
            fetched.failedYear = year;
            break;
        }
        const bool yearStored = newest.size() == 7 && newest.startsWith(QString::number(year));
        const int firstSerial = yearStored ? newest.right(3).toInt() + 1 : plan.startSerial;
        const YearScan scan = source.readYear ? source.readYear(p, texts, year, firstSerial)
                                              : scanYear(source.layout, p.positions, texts.front(), year,
                                                         firstSerial, newest, ranges, reading.stop, scanLook);
        if (scan.stopped) {
            fetched.stoppedYear = year;
            break;
        }
        // A page of a past year, or of one with draws stored, that lists none
        // of them may not be the year's page; the current year's first draw
        // may be still to come.
        if (scan.noDrawOfYear && (year < plan.currentYear || yearStored) && fetched.yearWithoutDraws == 0)
            fetched.yearWithoutDraws = year;
        for (const FetchedDraw& d : scan.draws) {
            if (!drawHolds(p, d.digits)) {
                fetched.unreadableIssue = d.issue;
                break;
            }
            // The serial columns restart after the year's last regular draw.
            const std::pair<int, int> qhSqh{d.serial % drawsPerYear + 1, (d.serial - 1) % drawsPerYear + 1};
            fetched.draws.push_back(
                {d.issue, p.procedures.deriveDraw(p, d.digits, prevDraw, d.issue, d.date, qhSqh)});
            newest = d.issue;
        }
        if (fetched.unreadableIssue.isEmpty()) {
            fetched.unreadableIssue = scan.unreadableIssue;
            fetched.missingIssue = scan.missingIssue;
        }
        if (!fetched.unreadableIssue.isEmpty() || !fetched.missingIssue.isEmpty()) break;
    }
    return fetched;
}

UpdateOutcome storeNewDraws(db::Database& database, const GameProfile& p, const UpdatePlan& plan,
                            const FetchedHistory& fetched) {
    UpdateOutcome outcome;
    QString reason;
    if (fetched.failedYear != 0 && fetched.pageUnread)
        reason = QStringLiteral("%1 年的开奖页面%2。").arg(fetched.failedYear).arg(fetched.failure);
    else if (fetched.failedYear != 0)
        reason =
            QStringLiteral("无法读取 %1 年的开奖页面（%2）。").arg(fetched.failedYear).arg(fetched.failure);
    else if (!fetched.unreadableIssue.isEmpty())
        reason = QStringLiteral("开奖页面上第 %1 期的号码或日期无法识别。").arg(fetched.unreadableIssue);
    else if (!fetched.missingIssue.isEmpty())
        reason = QStringLiteral("开奖页面上缺少第 %1 期，其后的各期没有读取。").arg(fetched.missingIssue);
    else if (fetched.stoppedYear != 0)
        reason = QStringLiteral("更新已按要求停止，%1 年及以后的开奖页面没有读取。").arg(fetched.stoppedYear);
    else if (const int year = fetched.yearListingNone(); year != 0)
        reason = QStringLiteral("%1 年的开奖页面中没有这一年的开奖号码。").arg(year);
    const int count = int(fetched.draws.size());
    const QString stoppedAfter =
        reason.isEmpty() ? QString()
                         : (fetched.stoppedYear != 0 ? QString() : QStringLiteral("更新在此停止，")) +
                               QStringLiteral("此前读到的 %1 期已经保存。").arg(count);

    if (plan.purge) {
        const bool reached = count > 0 && fetched.draws.back().issue >= plan.mustReachIssue;
        if (!reached) {
            outcome.message =
                (reason.isEmpty()
                     ? QStringLiteral("读到的开奖号码没有达到已存的最新一期 %1。").arg(plan.mustReachIssue)
                     : reason) +
                QStringLiteral("历史记录没有改动。");
            return outcome;
        }
        db::Transaction tx(database);
        QString error = tx.error();
        QSet<QString> before;
        if (tx.active()) {
            if (Expected<QSet<QString>> stored = storedIssues(database); stored) {
                before = std::move(*stored);
            } else {
                error = stored.error();
                tx.rollback();
            }
        }
        if (tx.active()) {
            const Expected<DrawDeletion> deleted = deleteAll(database);
            if (!deleted)
                error = deleted.error();
            else if (const Expected<> appended = appendDraws(database, p, fetched.draws); !appended)
                error = appended.error();
            else if (tx.commit())
                error.clear();
            else if (error.isEmpty())
                error = tx.error();
        }
        if (!error.isEmpty()) {
            outcome.message = QStringLiteral("无法写入历史记录，历史记录没有改动：%1").arg(error);
            return outcome;
        }
        outcome.purged = true;
        outcome.storedCount = count;
        for (const StoredDraw& d : fetched.draws)
            if (!before.remove(d.issue)) ++outcome.addedCount;
        outcome.removedCount = int(before.size());
        outcome.message = stoppedAfter.isEmpty() ? QString() : reason + stoppedAfter;
        return outcome;
    }

    if (count == 0) {
        outcome.message = reason.isEmpty() ? QStringLiteral("没有读到新的开奖号码。")
                                           : reason + QStringLiteral("没有读到新的开奖号码。");
        return outcome;
    }
    if (const Expected<> appended = appendDraws(database, p, fetched.draws); !appended) {
        outcome.message = QStringLiteral("无法写入历史记录，历史记录没有改动：%1").arg(appended.error());
        return outcome;
    }
    outcome.storedCount = count;
    outcome.addedCount = count;
    outcome.message = reason.isEmpty() ? QString() : reason + stoppedAfter;
    return outcome;
}

QString onlineUpdateQuestion() {
    return QStringLiteral("确实要在线更新最新历史号码吗？更新可能要花费一段时间，网络不通或者我方服务器更新不"
                          "及时可能都造成更新失败！");
}

QString onlineUpdateQuestion(const UpdatePlan& plan) {
    if (!plan.deletesOldDraws()) return onlineUpdateQuestion();
    const QStringList choices = onlineUpdateKeepChoices();
    return onlineUpdateQuestion() +
           QStringLiteral(
               "\n\n已存的历史号码中有 %1 年以前的 %2 期（到第 %3 期为止），超出了历史号码更新检索年数"
               "的设置。\n“%4”：保留这些号码，只添加最新一期以后的号码。\n“%5”：删除这些号码。")
               .arg(plan.startYear)
               .arg(plan.purgedCount)
               .arg(plan.purgedUpTo, choices[0], choices[1]);
}

QStringList onlineUpdateKeepChoices() {
    return {QStringLiteral("更新并保留旧号码"), QStringLiteral("更新并删除"), QStringLiteral("取消")};
}

QString onlineUpdateClosing(const UpdateOutcome& outcome) {
    const QString counts = QStringLiteral("本次更新新增 %1 期历史号码，删除 %2 期历史号码。")
                               .arg(outcome.addedCount)
                               .arg(outcome.removedCount);
    return outcome.message.isEmpty() ? counts : outcome.message + QLatin1Char('\n') + counts;
}

QString onlineUpdateRead(const FetchedHistory& fetched) {
    const bool whole = fetched.failedYear == 0 && fetched.stoppedYear == 0 &&
                       fetched.unreadableIssue.isEmpty() && fetched.missingIssue.isEmpty();
    const QString ended = whole ? QStringLiteral("在线更新已完成") : QStringLiteral("在线更新已结束");
    if (fetched.draws.empty()) return ended + QStringLiteral("，没有读到新的开奖号码。");
    return ended +
           QStringLiteral("，读到 %1 期新的开奖号码。")
               .arg(QLocale(QLocale::Chinese, QLocale::China).toString(qlonglong(fetched.draws.size())));
}

QString onlineUpdateTitle() {
    return QStringLiteral("在线更新");
}

QString onlineUpdateProgress(int year) {
    return QStringLiteral("正在读取 %1 年的开奖页面……").arg(year);
}

QString resultsAddressPrompt() {
    return QStringLiteral(
        "请输入开奖结果网站的地址（以 http:// 或 https:// 开头），输入一次后软件会记住它：");
}
