// Threshold tuning: the running values, the boxes they write, the batches of
// a tuning run and the tuning of every kind.
#include "games/registry.h"
#include "platform/settings.h"
#include "search/searchSession.h"
#include "support/tempSettings.h"
#include "support/testHistory.h"

#include <QFile>
#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

// The run measures default to 0, so a test that looks only at the rate need not name them.
CandidateMeasures sample(float rate, int maxMiss = 0, int maxHit = 0, int lastMiss = 0, int lastHit = 0) {
    CandidateMeasures m;
    m.rate = rate;
    m.maxMissRun = maxMiss;
    m.maxHitRun = maxHit;
    m.lastMissRun = lastMiss;
    m.lastHitRun = lastHit;
    return m;
}

TuneControls controlsFor(const SearchSession& s, int kind, const QString& samples) {
    TuneControls c;
    c.kind = s.kindState(kind, true, 4);
    c.sampleCount = samples;
    return c;
}

} // namespace

TEST(search_tuning, RunningValuesMoveHalfwayTowardBetterSamples) {
    TunedValues v;
    // The flag marks the first sample, whose values are taken as they are instead of being
    // averaged.
    v.take(sample(90, 4, 3, 2, 1), true);
    v.take(sample(80, 6, 2, 5, 0), false); // worse on every measure
    EXPECT_EQ(v.rate, 90.0f);
    EXPECT_EQ(v.maxMiss, 4.0f);
    EXPECT_EQ(v.maxHit, 3.0f);
    // A better value moves the running one to the midpoint: the rate to (90 + 95) / 2 = 92.5, the
    // longest miss run to (4 + 2) / 2 = 3, the last miss run to 1.5 and the last hit run to 2.5.
    v.take(sample(95, 2, 3, 1, 4), false); // equal longest hit run: stays
    EXPECT_EQ(v.rate, 92.5f);
    EXPECT_EQ(v.maxMiss, 3.0f);
    EXPECT_EQ(v.maxHit, 3.0f);
    EXPECT_EQ(v.lastMiss, 1.5f);
    EXPECT_EQ(v.lastHit, 2.5f);
    const auto boxes = v.boxes();
    EXPECT_EQ(boxes[0], "92.5");
    EXPECT_EQ(boxes[3], "3");
    EXPECT_EQ(boxes[4], "3");
    // Run lengths are written as whole numbers with halves rounded up, so 1.5 becomes 2 and 2.5
    // becomes 3.
    EXPECT_EQ(boxes[7], "2");
    EXPECT_EQ(boxes[8], "3");
    // The remaining boxes have no value at all, which leaves the kind's own bounds in place.
    for (int untouched : {1, 2, 5, 6, 9})
        EXPECT_FALSE(boxes[size_t(untouched)]) << untouched;

    // A first sample seeds again, worse or not.
    v.take(sample(10), true);
    EXPECT_EQ(v.rate, 10.0f);
    // The last hit run is never written below 1, so 0.0 and 0.4 both give 1. The value 2.5 gives
    // 3, which rules out rounding halves to even.
    for (auto [lastHit, box] : {std::pair{0.4f, "1"}, {0.5f, "1"}, {0.0f, "1"}, {2.5f, "3"}}) {
        v.lastHit = lastHit;
        EXPECT_EQ(v.boxes()[8], box) << lastHit;
    }
    v.rate = 1.0f / 3.0f;
    // The rate is not rounded to a whole number; a third is written with seven digits.
    EXPECT_EQ(v.boxes()[0], "0.3333333");
}

TEST(search_tuning, BatchesGiveTheSameRunAsOneSamplePerTick) {
    const GameProfile& p = tarvikProfile();
    const History h = randomTestHistory(p, 60, 5);
    const VerifyOptions options{0, false, true};
    struct Outcome {
        qint64 tested;
        TunedValues tuned;
        int ticks;
    };
    auto run = [&](int perBatch, bool timed) {
        SearchSession s(p, 99);
        s.startTuning();
        const TuneControls c = controlsFor(s, 3, "20");
        int ticks = 0;
        while (true) {
            ++ticks;
            BatchLimit limit;
            limit.candidates = perBatch;
            if (timed) limit.budget = std::chrono::milliseconds(1);
            if (s.runTuningBatch(c, h, options, limit).finished) break;
        }
        return Outcome{s.testedCount(), s.tuned(), ticks};
    };
    const Outcome one = run(1, false);
    EXPECT_EQ(one.tested, 20);
    // Twenty ticks test one sample each, and one more tick, which tests nothing, reports the end.
    EXPECT_EQ(one.ticks, 21);
    // Tick counts are not compared, because they depend on the batch size and on the clock.
    for (const Outcome& other : {run(7, false), run(0, true)}) {
        EXPECT_EQ(other.tested, 20);
        EXPECT_EQ(other.tuned.boxes(), one.tuned.boxes());
    }

    // Tm3 draws the same samples from the same seed.
    SearchSession s(p, 99);
    s.tuneKind(controlsFor(s, 3, "20"), h, options);
    EXPECT_EQ(s.testedCount(), 20);
    EXPECT_EQ(s.tuned().boxes(), one.tuned.boxes());
    EXPECT_EQ(s.tuned().rate, one.tuned.rate);
}

TEST(search_tuning, EveryKindOnceInItsOrderAndSaved) {
    TempSettings settings;
    const History tarvikHistory = randomTestHistory(tarvikProfile(), 40, 5);
    struct Case {
        const GameProfile* game;
        int kinds;
        QString firstSection;
        QString lastSection;
    };
    for (const Case& c : {Case{&tarvikProfile(), 13, "13", "0"}, Case{&brenokProfile(), 9, "9", "0"},
                          Case{&kosmarProfile(), 5, "5", "0"}}) {
        const GameProfile& p = *c.game;
        const History h = p.positions == tarvikProfile().positions ? tarvikHistory : randomTestHistory(p, 40, 5);
        SettingsStore store(p.settingsApp);
        SearchSession s(p, 3);
        s.loadThresholds(store);
        // This text is set before the tuning and must survive it, while the last section, where
        // none was set, is expected to end with "8".
        store.setText(c.firstSection, "text2", "5");
        std::vector<int> tuned;
        std::vector<qint64> counts;
        const QString file = store.fileName();
        // The bytes are read from the file itself, because the store could already return values
        // that have not been written out.
        const auto fileBytes = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = fileBytes();
        bool fileChanged = false;
        s.tuneAllKinds(store, true, CandidateForm{}, "20", h, VerifyOptions{0, false, true}, [&](int kind) {
            // The callback runs after each sample, so a kind is noted only when it differs from
            // the one before.
            if (tuned.empty() || tuned.back() != kind) {
                tuned.push_back(kind);
                // The settings reach the file once, when the tuning ends.
                fileChanged = fileChanged || fileBytes() != before;
            }
            counts.push_back(s.testedCount());
        });
        EXPECT_FALSE(fileChanged) << p.textName.toStdString();
        EXPECT_NE(fileBytes(), before);
        ASSERT_EQ(int(tuned.size()), c.kinds) << p.textName.toStdString();
        EXPECT_EQ(s.sectionOf(tuned.front()), c.firstSection);
        EXPECT_EQ(s.sectionOf(tuned.back()), c.lastSection);
        // A set as large as the list shows that no kind came up again after the tuning had left
        // it.
        EXPECT_EQ(std::set<int>(tuned.begin(), tuned.end()).size(), tuned.size());
        EXPECT_EQ(counts.size(), size_t(20 * c.kinds));
        // Calls 0 to 19 belong to the first kind, so index 20 is the second kind's first sample.
        EXPECT_EQ(counts[20], 1) << "each kind counts from 0";
        for (int kind : tuned) {
            const QString section = s.sectionOf(kind);
            // The "-" is returned when a key is missing, so any other text proves that the section
            // was written.
            EXPECT_NE(store.text(section, "0", "-"), "-") << section.toStdString();
            EXPECT_EQ(store.text(section, "8", "-"), s.boundBoxes(kind, true)[8]);
        }
        EXPECT_EQ(store.text(c.firstSection, "text2", "-"), "5");
        EXPECT_EQ(store.text(c.lastSection, "text2", "-"), "8");
        // The untouched bounds are the kind's own.
        EXPECT_EQ(s.boundBoxes(tuned.back(), true)[1], SearchSession(p).boundBoxes(tuned.back(), true)[1]);
    }
}
