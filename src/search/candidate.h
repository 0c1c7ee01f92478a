// The three steps every formula search is built from: a random candidate over
// the parameter catalogue (its expression and its display text), its
// evaluation over the search's window, and the keep test against ten bounds.
#pragma once

#include "evaluation/compiledFormula.h"
#include "evaluation/verify.h"
#include "model/gameProfile.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

class History;
class SearchRandom;

// The kind a candidate is made for, as the window's kind controls set it.
struct SearchKindState {
    int searchKind = 1;     // SearchKind: option k, or k + P for the group play
    QString kindCaption;    // KindCaption
    QString playWord;       // PlayWord
    bool directPlay = true; // the window's play: DirectPlay, or its own flag where it keeps one
    bool searchKill = true; // SearchKill
    int termCount = 8;      // TermCount

    QString killWord() const { return searchKill ? QStringLiteral("杀") : QStringLiteral("生"); }
};

// How a candidate's display text and constant are made.
struct CandidateForm {
    bool bracketForm = true;                    // Option6(0) "[Xxx类]A+B", else "A+B=下期杀xx"
    bool randomConstant = false;                // Option5(1) "随机"
    QString constantText = QStringLiteral("0"); // Text6
};

struct Candidate {
    QString code;                // CandidateCode
    QString text;                // CandidateText
    std::vector<int> terms;      // catalogue indexes 1..N, in order
    std::optional<int> constant; // none: the constant box held a number beyond 16 bits
};

// The constant Text6 gives: its number to the nearest 16-bit integer (halves
// to even), 0 for a text that is no number, nothing beyond 16 bits.
std::optional<int> fixedConstant(const QString& text);

// What drawing a candidate reads of the game and the form, worked out once
// for a run of candidates (the constant box's text is read once, not per
// candidate).
struct CandidateSource {
    int paramCount = 0;
    bool randomConstant = false;
    int constantSpan = 10;            // the random constant's count of values
    std::optional<int> fixedConstant; // fixedConstant() of the box
};
CandidateSource candidateSource(const GameProfile& profile, const CandidateForm& form);

// One candidate: TermCount draws of a catalogue entry, then, under the random
// constant, one more draw for it. drawCandidate leaves the texts empty: only
// the candidates shown or found need them.
Candidate drawCandidate(const CandidateSource& source, int termCount, SearchRandom& random);
Candidate drawCandidate(const GameProfile& profile, int termCount, const CandidateForm& form,
                        SearchRandom& random);
void writeCandidateTexts(const GameProfile& profile, const SearchKindState& kind, const CandidateForm& form,
                         Candidate& candidate);
Candidate generateCandidate(const GameProfile& profile, const SearchKindState& kind,
                            const CandidateForm& form, SearchRandom& random);

// The history column of every catalogue entry (index = entry, -1 for none).
std::vector<int> catalogueColumns(const GameProfile& profile, const History& history);

// The candidate's program over the history's columns, built from its terms:
// an invalid program when it has no constant or names no column.
CompiledFormula candidateProgram(const std::vector<int>& catalogueColumns, const Candidate& candidate);
CompiledFormula candidateProgram(const GameProfile& profile, const History& history,
                                 const Candidate& candidate);

// The draws a search scores: with no look-back every draw but the oldest;
// with a look-back of L the last L + 1 draws, or every draw (the oldest a
// miss) when there are no more.
VerifyWindow searchWindow(int drawCount, int lookbackPeriods);
// The search's window over `history`: the draws of the issue interval when
// one is in force (the current-draw setting plays no part), else the above.
VerifyWindow searchWindow(const History& history, const VerifyOptions& options);
// The same with the newest `holdOut` draws left out, kept back to judge the
// finds on draws they were not chosen on: a look-back window ends that many
// draws earlier, an issue interval is cut short of them.
VerifyWindow searchWindow(const History& history, const VerifyOptions& options, int holdOut);
// The newest `holdOut` draws of `drawCount`; empty for none.
VerifyWindow heldOutWindow(int drawCount, int holdOut);
// The fewest draws a search judges its candidates on when it holds draws out.
inline constexpr int kLeastSearchedDraws = 30;
// The most draws a search over `history` can hold out: every draw but
// kLeastSearchedDraws, from the first draw of an issue interval in force.
// A look-back longer than what is left is cut short to it.
int maxHoldOut(const History& history, const VerifyOptions& options);
// The draws a run over `history` holding out the newest `holdOut` judges
// its candidates on, as the search window says it when a run starts: "按
// 210 期挑选公式，留出最近 30 期", or "按 300 期挑选公式" holding nothing out.
QString searchWindowsLine(const History& history, const VerifyOptions& options, int holdOut);
// What to tell a user whose hold-out is not a whole number from 0 to
// maxHoldOut: the range, or where none fits the setting to change.
QString holdOutRefusal(const History& history, const VerifyOptions& options);

// The five measures of a candidate.
struct CandidateMeasures {
    float rate = 0; // CandidateRate
    int maxMissRun = 0;
    int maxHitRun = 0;
    int lastMissRun = 0;
    int lastHitRun = 0;
    bool compiled = true; // false: no values, never accepted

    // Text1(10..14).
    std::array<QString, 5> texts() const;
    bool operator==(const CandidateMeasures&) const = default;
};

CandidateMeasures measuresOf(const FormulaStats& stats, bool compiled);

// Evaluation: `program` scored as a formula of `table` in the mode over the
// search's window of `history`, weighted as `options` say.
CandidateMeasures evaluateCandidate(const GameProfile& profile, const History& history, Verifier& verifier,
                                    const CompiledFormula& program, const QString& table, bool kill,
                                    const VerifyOptions& options);
CandidateMeasures evaluateCandidate(const History& history, Verifier& verifier,
                                    const CompiledFormula& program, const TestedSets& tested, bool kill,
                                    const VerifyOptions& options);
CandidateMeasures evaluateCandidate(Verifier& verifier, const CompiledFormula& program,
                                    const TestedSets& tested, bool kill, const VerifyOptions& options,
                                    const VerifyWindow& window);

// BoundText: each box's leading number written back as text.
using BoundTexts = std::array<QString, 10>;
BoundTexts boundTextsOf(const std::array<QString, 10>& boxes);

// The keep test: every measure within its pair of bounds widened by 0.0001;
// the rate's limits are taken to single precision first.
bool passesBounds(const CandidateMeasures& m, const BoundTexts& bounds);

// The bounds as numbers, read once for a run of candidates; a pair whose
// text is no number fails every candidate.
struct ParsedBounds {
    std::array<double, 5> low{};
    std::array<double, 5> high{};
    std::array<bool, 5> readable{};
};
ParsedBounds parseBounds(const BoundTexts& bounds);
bool passesBounds(const CandidateMeasures& m, const ParsedBounds& bounds);

// The newest draws first: their runs bound the runs of the whole window (a
// run within them is a run of the window, and where they are not all hits,
// or all misses, the window's last run of that kind is theirs), so a candidate
// whose newest draws break a bound on the runs fails the keep test whatever
// the older draws give, and need not be worked out further.
struct TailCheck {
    VerifyWindow window; // the newest draws of the search's window; empty: no check
    ParsedBounds bounds;

    bool active() const { return window.size() > 0; }
};
// The check for a run over `window`: inactive when the window is no longer
// than the newest draws or no bound on the runs can be broken by them.
TailCheck tailCheck(const ParsedBounds& bounds, const VerifyWindow& window);
// Whether the measures of the check's draws leave the candidate a chance.
bool tailMayPass(const TailCheck& check, const CandidateMeasures& tail);
