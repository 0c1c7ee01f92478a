// A length goes as four bytes in this machine's order: the reader and its
// caller are one build. A caller allocates for what an answer says it holds
// only as far as the reading's memory limit allows: the program held all it
// hands over within that limit, so an answer claiming more is out of shape,
// and no garbled length can make the caller take more memory than the
// reading could.
#include "platform/readerProgram.h"

#include "platform/lazyLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <list>

#include <sys/stat.h>
#include <unistd.h>

namespace reader {

namespace {

const QString kWithhold = QStringLiteral("--withhold=");

QStringList withWithheld(const QStringList& request) {
    QStringList words;
    for (const QString& name : LazyLibrary::withheldNames())
        words << kWithhold + name;
    return words + request;
}

QString cutShortText() {
    return apart::failureText(apart::End::Done, {}, {});
}

} // namespace

Reading::Reading(const QStringList& request, int input, const apart::Bounds& bounds)
    : apart::Process(apart::programPath(QString::fromLatin1(kProgramName)), withWithheld(request), input,
                     bounds),
      m_bounds(bounds) {}

Expected<> Reading::ended(bool read) {
    const apart::End end = finish();
    if (end != apart::End::Done) return failure(apart::failureText(end, detail(), m_bounds));
    if (!read) return failure(cutShortText());
    return {};
}

Expected<Kind> Reading::kind() {
    char kind = 0;
    if (!receive(&kind, 1)) return failure(errorOf(ended(false)));
    switch (Kind(kind)) {
    case Kind::Refused: {
        QByteArray reason;
        if (const Expected<> end = ended(receiveText(*this, reason, 65536)); !end)
            return failure(end.error());
        return failure(QString::fromUtf8(reason));
    }
    case Kind::Texts:
    case Kind::Table:
        return Kind(kind);
    }
    return failure(errorOf(ended(false)));
}

Expected<QStringList> Reading::texts() {
    QStringList texts;
    const std::optional<qsizetype> count = receiveLength(*this);
    bool read = count.has_value();
    qsizetype room = m_bounds.memoryLimit;
    QByteArray text;
    for (qsizetype i = 0; read && i < *count; ++i) {
        read = receiveText(*this, text, room);
        room -= text.size() + qsizetype(sizeof(QString));
        read = read && room >= 0;
        texts << QString::fromUtf8(text);
    }
    if (const Expected<> end = ended(read); !end) return failure(end.error());
    return texts;
}

void serve(int argc, char** argv) {
    apart::serve(argc, argv, [](QStringList request, apart::Answer& answer) {
        // Held for the reading's life: the process ends with it.
        static std::list<LazyLibrary::Withhold> withheld;
        while (!request.isEmpty() && request.front().startsWith(kWithhold))
            withheld.emplace_back(request.takeFirst().mid(kWithhold.size()));
        const QString what = request.value(0);
        if (what.startsWith(QLatin1String("page-")))
            web::answerPage(request, answer);
        else if (what.startsWith(QLatin1String("table-")))
            tablefile::answerTable(request, answer);
        else
            refuse(answer, QStringLiteral("读取程序不认识 %1").arg(what));
    });
}

std::optional<QByteArray> input(qint64 most) {
    QByteArray bytes;
    // A file's size, a memory file's too, says how much to make room for.
    struct stat info {};
    if (::fstat(0, &info) == 0 && info.st_size > 0)
        bytes.reserve(qsizetype(std::min<qint64>(info.st_size, most) + 1));
    char piece[65536];
    for (;;) {
        const ssize_t n = ::read(0, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (bytes.size() + n > most) return std::nullopt;
        bytes.append(piece, n);
    }
    return bytes;
}

void handKind(apart::Answer& answer, Kind kind) {
    answer.write(&kind, 1);
}

void handLength(apart::Answer& answer, qsizetype length) {
    const auto n = std::uint32_t(length);
    answer.write(&n, sizeof n);
}

void handText(apart::Answer& answer, QByteArrayView text) {
    handLength(answer, text.size());
    answer.write(text.data(), text.size());
}

void refuse(apart::Answer& answer, const QString& reason) {
    handKind(answer, Kind::Refused);
    handText(answer, reason.toUtf8());
}

void handTexts(apart::Answer& answer, const std::vector<QByteArray>& texts) {
    handKind(answer, Kind::Texts);
    handLength(answer, qsizetype(texts.size()));
    for (const QByteArray& text : texts)
        handText(answer, text);
}

std::optional<qsizetype> receiveLength(apart::Process& process) {
    std::uint32_t n = 0;
    if (!process.receive(&n, sizeof n)) return std::nullopt;
    return qsizetype(n);
}

bool receiveText(apart::Process& process, QByteArray& into, qsizetype most) {
    const std::optional<qsizetype> length = receiveLength(process);
    if (!length || *length > most) return false;
    into.resize(*length);
    return process.receive(into.data(), into.size());
}

} // namespace reader
