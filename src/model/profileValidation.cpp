#include "model/profileValidation.h"

#include "model/gameProfile.h"
#include "platform/compactColumn.h"

#include <QSet>

namespace {

void checkRange(QStringList& faults, const QString& what, const NumberRange& range) {
    if (!range.isSet())
        faults << QStringLiteral("%1: no number range").arg(what);
    else if (range.count() > kMaxNumbers)
        faults << QStringLiteral("%1: %2 numbers (%3..%4), more than %5")
                      .arg(what)
                      .arg(range.count())
                      .arg(range.low)
                      .arg(range.high)
                      .arg(kMaxNumbers);
    // A result column holds the number shown in a byte; a value names one
    // from low - (count - 1) (a negative remainder keeps its sign) to high.
    else if (range.low - (range.count() - 1) <= CompactCell::kNoNumber || range.high > 127)
        faults << QStringLiteral("%1: numbers %2..%3, beyond what a result column shows (-127..127)")
                      .arg(what)
                      .arg(range.low)
                      .arg(range.high);
}

// The trend parts a game lists: each with a name, positions of the game and
// a range that holds every number its positions can draw, each position in
// one part, and a part drawn in another's columns only where that part has
// columns of its own for every number of it.
void checkTrendParts(QStringList& faults, const GameProfile& profile) {
    const std::vector<TrendPart>& parts = profile.trendParts;
    if (parts.empty()) return;
    QSet<int> placed;
    for (size_t i = 0; i < parts.size(); ++i) {
        const TrendPart& part = parts[i];
        const QString name =
            QStringLiteral("trend part %1").arg(part.name.isEmpty() ? QString::number(i) : part.name);
        if (part.name.isEmpty()) faults << QStringLiteral("%1: no name").arg(name);
        if (part.positions.empty()) faults << QStringLiteral("%1: no position").arg(name);
        checkRange(faults, name, part.range);
        for (const int p : part.positions) {
            if (p < 1 || p > profile.positions) {
                faults << QStringLiteral("%1: position %2, the game has %3")
                              .arg(name)
                              .arg(p)
                              .arg(profile.positions);
                continue;
            }
            if (placed.contains(p))
                faults << QStringLiteral("%1: position %2 is in another part too").arg(name).arg(p);
            placed.insert(p);
            const NumberRange drawn = profile.rangeOfPosition(p);
            if (drawn.isSet() && part.range.isSet() &&
                !(part.range.contains(drawn.low) && part.range.contains(drawn.high)))
                faults << QStringLiteral("%1: position %2 draws %3..%4, beyond the part's %5..%6")
                              .arg(name)
                              .arg(p)
                              .arg(drawn.low)
                              .arg(drawn.high)
                              .arg(part.range.low)
                              .arg(part.range.high);
        }
        if (part.drawnInPart == -1) continue;
        const int host = part.drawnInPart;
        if (host < 0 || size_t(host) >= parts.size() || size_t(host) == i ||
            parts[size_t(host)].drawnInPart != -1)
            faults << QStringLiteral("%1: drawn in part %2, which has no columns of its own")
                          .arg(name)
                          .arg(host);
        else if (!(parts[size_t(host)].range.contains(part.range.low) &&
                   parts[size_t(host)].range.contains(part.range.high)))
            faults
                << QStringLiteral("%1: numbers beyond the columns of %2").arg(name, parts[size_t(host)].name);
    }
    for (int p = 1; p <= profile.positions; ++p)
        if (!placed.contains(p)) faults << QStringLiteral("position %1: in no trend part").arg(p);
}

// Each official game keeps its own database, a plain file name in the
// program folder: two games sharing one would mix their draws.
void checkSubGames(QStringList& faults, const GameProfile& profile) {
    QSet<int> codes;
    QSet<QString> files;
    for (const SubGame& g : profile.subGames) {
        const QString name = QStringLiteral("official game %1").arg(g.name);
        if (codes.contains(g.code)) faults << QStringLiteral("%1: code %2 given twice").arg(name).arg(g.code);
        codes.insert(g.code);
        const QString file = g.databaseFile.toLower();
        if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
            faults
                << QStringLiteral("%1: database file \"%2\" is no plain file name").arg(name, g.databaseFile);
        else if (files.contains(file))
            faults << QStringLiteral("%1: database file %2 given twice").arg(name, g.databaseFile);
        files.insert(file);
    }
    if (!profile.subGames.empty() &&
        (profile.otherCodesGame < 0 || size_t(profile.otherCodesGame) >= profile.subGames.size()))
        faults
            << QStringLiteral("the game of other codes, %1, is no official game").arg(profile.otherCodesGame);
}

// The bet form: parts of the game's positions, each position in one part,
// each set by a kind, and within what the bets' counting holds: a count of
// each figure in four bits (15 numbers a bet), a digit bet of ten digits a
// position at most (its bets are kept as decimal numbers) and nine positions.
void checkBets(QStringList& faults, const GameProfile& profile) {
    const BetForm& form = profile.bets;
    if (!form.isSet()) {
        faults << QStringLiteral("bets: no part");
        return;
    }
    QSet<int> placed;
    int picks = 0;
    for (const BetPart& part : form.parts) {
        const QString name = QStringLiteral("bet part %1").arg(part.name);
        checkRange(faults, name, part.range);
        if (part.positions.empty() || part.picks != int(part.positions.size()))
            faults << QStringLiteral("%1: names %2 numbers from %3 positions")
                          .arg(name)
                          .arg(part.picks)
                          .arg(part.positions.size());
        if (!form.byPosition && part.picks > part.range.count())
            faults
                << QStringLiteral("%1: %2 numbers of %3").arg(name).arg(part.picks).arg(part.range.count());
        if (form.byPosition && (part.picks != 1 || part.range.count() > 10))
            faults << QStringLiteral("%1: a digit position names one of ten numbers at most").arg(name);
        // The votes that set the part's numbers are its kind's over exactly its positions and range.
        const KindSpec* kind = profile.kindOfTable(part.kindTable);
        if (!kind || kind->tested.size() != 1 || kind->tested[0].positions != part.positions ||
            kind->tested[0].range != part.range)
            faults << QStringLiteral("%1: set by no kind of its positions and range").arg(name);
        for (const int p : part.positions) {
            if (p < 1 || p > profile.positions || placed.contains(p))
                faults << QStringLiteral("%1: position %2 is no position of its own").arg(name).arg(p);
            placed.insert(p);
        }
        picks = form.byPosition ? picks + 1 : std::max(picks, part.picks);
        if (!form.byPosition && part.picks * part.range.high > 1023)
            faults << QStringLiteral("%1: a sum beyond 1023").arg(name);
    }
    if (picks > 15 || (form.byPosition && picks > 9))
        faults << QStringLiteral("bets: %1 numbers a bet, more than they are counted with").arg(picks);
    if (form.price < 1) faults << QStringLiteral("bets: no price");
}

} // namespace

QStringList validate(const GameProfile& profile) {
    QStringList faults;
    if (profile.positions < 1)
        faults << QStringLiteral("no positions");
    if (profile.kinds.empty())
        faults << QStringLiteral("no kinds");
    if (profile.positionNames.size() != profile.positions)
        faults << QStringLiteral("%1 position names for %2 positions").arg(profile.positionNames.size()).arg(
            profile.positions);
    if (profile.optionCaptions.size() < profile.kindOptions())
        faults << QStringLiteral("%1 option captions for %2 kind options").arg(profile.optionCaptions.size()).arg(
            profile.kindOptions());
    if (profile.hasPlays() && profile.playCaptions.size() < 2)
        faults << QStringLiteral("a kind of the second play, but no caption for it");
    QSet<QString> tables;
    QSet<int> tested;
    QSet<int> searchNumbers;
    for (const KindSpec& kind : profile.kinds) {
        const QString name = QStringLiteral("kind %1").arg(kind.table.isEmpty() ? kind.caption : kind.table);
        if (kind.table.isEmpty())
            faults << QStringLiteral("%1: no formula table").arg(name);
        else if (tables.contains(kind.table))
            faults << QStringLiteral("%1: table listed twice").arg(name);
        tables.insert(kind.table);
        // The search window keys its quota boxes and settings by this number.
        if (kind.searchNumber < 1)
            faults << QStringLiteral("%1: no search number").arg(name);
        else if (searchNumbers.contains(kind.searchNumber))
            faults << QStringLiteral("%1: search number %2 given twice").arg(name).arg(kind.searchNumber);
        searchNumbers.insert(kind.searchNumber);
        if (kind.tested.empty())
            faults << QStringLiteral("%1: tests no position").arg(name);
        if (int(kind.tested.size()) > kMaxTestedSets)
            faults << QStringLiteral("%1: tests %2 sets, at most %3")
                          .arg(name)
                          .arg(kind.tested.size())
                          .arg(kMaxTestedSets);
        for (const TestedSet& set : kind.tested) {
            if (set.positions.empty())
                faults << QStringLiteral("%1: a tested set without positions").arg(name);
            for (const int p : set.positions) {
                if (p < 1 || p > profile.positions)
                    faults << QStringLiteral("%1: tests position %2, the game has %3").arg(name).arg(p).arg(
                        profile.positions);
                tested.insert(p);
            }
            checkRange(faults, name + QStringLiteral(" tested set"), set.range);
        }
        checkRange(faults, name + QStringLiteral(" votes"), kind.voteRange);
    }
    for (int p = 1; p <= profile.positions; ++p)
        if (!tested.contains(p))
            faults << QStringLiteral("position %1: no kind tests it, so its numbers have no range").arg(p);
    for (const QString& table : profile.exportKindOrder)
        if (!tables.contains(table))
            faults << QStringLiteral("export order: %1 is no kind's table").arg(table);
    if (!profile.procedures.deriveDraw)
        faults << QStringLiteral("no draw derivation");
    // Its slots were laid out over the columns as they stood when it was set.
    else if (!profile.procedures.deriveDraw.laidOutOver(profile.historyColumns()))
        faults << QStringLiteral("the draw derivation was laid out over other history columns");
    checkTrendParts(faults, profile);
    checkBets(faults, profile);
    checkSubGames(faults, profile);
    return faults;
}
