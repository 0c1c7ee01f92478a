// Lengths go as four bytes, least significant first. A caller allocates
// for what an answer says it holds only as far as the reading's memory
// limit allows: the program held all it hands over within that limit, so
// an answer claiming more is out of shape, and no garbled length can make
// the caller take more memory than the reading could.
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

void handLength(apart::Answer& answer, qsizetype length) {
    const auto n = std::uint32_t(length);
    const char bytes[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
    answer.write(bytes, 4);
}

std::optional<qsizetype> receiveLength(apart::Process& process) {
    unsigned char bytes[4];
    if (!process.receive(bytes, 4)) return std::nullopt;
    return qsizetype(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t(bytes[3]) << 24));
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
        const std::optional<qsizetype> length = receiveLength(*this);
        QByteArray reason(length && *length <= 65536 ? *length : 0, Qt::Uninitialized);
        const bool read = length && *length <= 65536 && receive(reason.data(), reason.size());
        if (const Expected<> end = ended(read); !end) return failure(end.error());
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
        const std::optional<qsizetype> length = receiveLength(*this);
        read = length && *length <= room;
        if (!read) break;
        room -= *length;
        text.resize(*length);
        read = receive(text.data(), text.size());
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

void refuse(apart::Answer& answer, const QString& reason) {
    const QByteArray text = reason.toUtf8();
    const char kind = char(Kind::Refused);
    answer.write(&kind, 1);
    handLength(answer, text.size());
    answer.write(text.constData(), text.size());
}

void handTexts(apart::Answer& answer, const std::vector<QByteArray>& texts) {
    const char kind = char(Kind::Texts);
    answer.write(&kind, 1);
    handLength(answer, qsizetype(texts.size()));
    for (const QByteArray& text : texts) {
        handLength(answer, text.size());
        answer.write(text.constData(), text.size());
    }
}

} // namespace reader
