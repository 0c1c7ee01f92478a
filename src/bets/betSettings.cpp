/*
 * Turns the bet settings into key/value texts and back. Saving runs betSettingsValues and writes
 * each pair to the store; loading hands betSettingsFrom a lookup, which starts from the defaults
 * and replaces what it can read. Both directions build their keys with the same helpers, so
 * changing a key or a mode digit makes texts already saved unreadable.
 */
#include "bets/betSettings.h"

#include "platform/settings.h"

namespace {

// The key of a statistic's condition, ASCII as the other keys are.
QString statKey(BetStat stat) {
    // Indexed by the enumerator's value, so the names must stay in the order of BetStat, and a new
    // statistic needs its name at the same place.
    static const char* const names[] = {"Sum",           "Span",    "SumTail",   "Odd",       "Big",
                                        "Prime",         "Road0",   "Road1",     "Road2",     "RoadRatio",
                                        "Consecutive",   "Ac",      "Interval1", "Interval2", "Interval3",
                                        "IntervalRatio", "Repeats", "DanHits",   "Distinct",  "Drawn"};
    return QString::fromLatin1(names[int(stat)]);
}

// Zones count from 1 in the key: the sum of zone 0 is ticked under "Sum1On".
QString conditionKey(const ConditionInput& c, const char* field) {
    return QStringLiteral("%1%2%3").arg(statKey(c.stat)).arg(c.zone + 1).arg(QLatin1String(field));
}

QString partKey(int part) {
    return QStringLiteral("Haoma%1").arg(part + 1);
}

// These digits are what betSettingsFrom parses, so both must change together.
QChar modeChar(NumberMode m) {
    return QLatin1Char(m == NumberMode::Chosen ? '0' : m == NumberMode::Killed ? '1' : '2');
}

} // namespace

BetSettings defaultBetSettings(const BetForm& form) {
    BetSettings s;
    s.numbers = allChosen(form);
    s.conditions = offeredConditions(form);
    return s;
}

// A part becomes one digit per number, lowest first: chosen, killed, chosen gives "010".
std::vector<std::pair<QString, QString>> betSettingsValues(const BetForm& form, const BetSettings& settings) {
    std::vector<std::pair<QString, QString>> out;
    for (size_t p = 0; p < settings.numbers.modes.size() && p < form.parts.size(); ++p) {
        QString text;
        for (const NumberMode m : settings.numbers.modes[p])
            text += modeChar(m);
        out.emplace_back(partKey(int(p)), text);
    }
    for (const ConditionInput& c : settings.conditions) {
        out.emplace_back(conditionKey(c, "On"), c.on ? QStringLiteral("True") : QStringLiteral("False"));
        out.emplace_back(conditionKey(c, "Values"), c.values);
        if (c.stat == BetStat::DanHits) out.emplace_back(conditionKey(c, "Numbers"), c.numbers);
    }
    out.emplace_back(QStringLiteral("QiShu"), QString::number(settings.draws));
    out.emplace_back(QStringLiteral("Kill"),
                     settings.kill ? QStringLiteral("True") : QStringLiteral("False"));
    return out;
}

BetSettings betSettingsFrom(const BetForm& form, const std::function<QString(const QString& key)>& value) {
    BetSettings s = defaultBetSettings(form);
    for (size_t p = 0; p < form.parts.size(); ++p) {
        const QString text = value(partKey(int(p)));
        // A text of another length, an absent one included, leaves the part all chosen.
        if (text.size() != form.parts[p].range.count()) continue;
        std::vector<NumberMode> modes;
        for (const QChar c : text) {
            if (c == QLatin1Char('0'))
                modes.push_back(NumberMode::Chosen);
            else if (c == QLatin1Char('1'))
                modes.push_back(NumberMode::Killed);
            else if (c == QLatin1Char('2') && !form.byPosition)
                modes.push_back(NumberMode::Dan);
            else
                break;
        }
        // An unreadable character ended the loop early and left fewer modes than characters, so
        // the whole part keeps its default rather than a half-read mix.
        if (modes.size() == size_t(text.size())) s.numbers.modes[p] = std::move(modes);
    }
    // Walks the offered conditions, not the stored keys, so a stored condition the form no longer
    // offers is ignored.
    for (ConditionInput& c : s.conditions) {
        c.on = value(conditionKey(c, "On")).compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
        c.values = value(conditionKey(c, "Values"));
        if (c.stat == BetStat::DanHits) c.numbers = value(conditionKey(c, "Numbers"));
    }
    bool ok = false;
    const int draws = value(QStringLiteral("QiShu")).toInt(&ok);
    // toInt clears ok for empty or non-numeric text; that, zero and negatives keep the default.
    if (ok && draws >= 1) s.draws = draws;
    // Compared with "False", unlike the ticks above, so that an absent key means the kill mode.
    s.kill = value(QStringLiteral("Kill")).compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0;
    return s;
}

void saveBetSettings(SettingsStore& store, const BetForm& form, const BetSettings& settings) {
    // Named so that it lives to the end of the function, around every setText; an unnamed
    // temporary would end at once.
    const SettingsBatch batch(store);
    for (const auto& [key, text] : betSettingsValues(form, settings))
        store.setText(kBetSettingsSection, key, text);
}

BetSettings loadBetSettings(const SettingsStore& store, const BetForm& form) {
    return betSettingsFrom(
        form, [&store](const QString& key) { return store.text(kBetSettingsSection, key, QString()); });
}
