// The reader program (formula-reader), in which every reading of data from
// outside runs, one program a reading, within the bounds its caller sets: a
// fetched page, a file, the clipboard. A parser's crash, a file's absurd
// claims or its size end the reading with a reason, never the caller. Here
// is what the callers ask of it and how it answers; the readings themselves
// (pageText, tableFile) are defined beside the functions that ask for them.
//
// A request is a word naming the reading and its arguments; its input comes
// as the program's standard input. The answer's first byte says what
// follows: a refusal's reason, texts, or a table.
#pragma once

#include "platform/expected.h"
#include "platform/workApart.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace reader {

inline constexpr char kProgramName[] = "formula-reader";

// The requests.
inline constexpr char kPageBody[] = "page-body";         // content type
inline constexpr char kPageElements[] = "page-elements"; // content type, tag
inline constexpr char kPageTables[] = "page-tables";     // content type
inline constexpr char kTableFile[] = "table-file";       // the input is the file
inline constexpr char kTableText[] = "table-text";
inline constexpr char kTableHtml[] = "table-html";

enum class Kind : char {
    Refused = 'R', // a reason, the reading's own refusal of its input
    Texts = 'T',   // texts, each after its length
    Table = 'S',   // a table's sheets, as they lie in memory
};

// A reading of `request` started in the reader program over `input` (a
// descriptor, -1 for none). The libraries a test withholds from this
// process (LazyLibrary::Withhold) are withheld from the reading too.
class Reading : public apart::Process {
public:
    Reading(const QStringList& request, int input, const apart::Bounds& bounds);

    // What the answer holds, or why there is none: the reading's refusal,
    // or how the program ended (apart::failureText).
    Expected<Kind> kind();
    // The texts of a Texts answer, the reading ended as it should.
    Expected<QStringList> texts();
    // The reason the reading failed when it was not Done, or when `read` is
    // false: the answer was cut short or out of shape.
    Expected<> ended(bool read = true);

    const apart::Bounds& bounds() const { return m_bounds; }

private:
    apart::Bounds m_bounds;
};

// ---------------------------------------------------------------- the program's side

// The reader program's main: puts the bounds in force, reads the request
// and answers it.
[[noreturn]] void serve(int argc, char** argv);

// The whole input, at most `most` bytes; nullopt when there is more.
std::optional<QByteArray> input(qint64 most);

void refuse(apart::Answer& answer, const QString& reason);
// A Texts answer, the texts as UTF-8.
void handTexts(apart::Answer& answer, const std::vector<QByteArray>& texts);

// The pieces of an answer, for a reading with an answer of its own shape:
// its kind, a length (a count), a text after its length.
void handKind(apart::Answer& answer, Kind kind);
void handLength(apart::Answer& answer, qsizetype length);
void handText(apart::Answer& answer, QByteArrayView text);
// The caller's side: a length, or nullopt when the answer ends first; a text
// into `into`, false when the answer ends first or it is longer than `most`.
std::optional<qsizetype> receiveLength(apart::Process& process);
bool receiveText(apart::Process& process, QByteArray& into, qsizetype most);

} // namespace reader

namespace web {
// Answers a page request (kPage...).
void answerPage(const QStringList& request, apart::Answer& answer);
} // namespace web

namespace tablefile {
// Answers a table request (kTable...).
void answerTable(const QStringList& request, apart::Answer& answer);
} // namespace tablefile
