// dlopen rather than QLibrary: the loader's report comes as it is, so its
// cause can be told in the user's words, where QLibrary wraps it in a
// sentence of its own.
#include "platform/lazyLibrary.h"

#include "platform/systemError.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <cerrno>
#include <utility>

#include <dlfcn.h>

namespace {

QMutex g_withheldLock;
QStringList g_withheld; // guarded by g_withheldLock

QString fileNameOf(const QString& name, int version) {
    return QStringLiteral("lib%1.so.%2").arg(name).arg(version);
}

} // namespace

LazyLibrary::LazyLibrary(const QString& name, int version) : m_fileName(fileNameOf(name, version)) {}

void* LazyLibrary::find(const char* symbol) {
    if (!m_handle) {
        m_handle = ::dlopen(QFile::encodeName(m_fileName).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!m_handle) {
            const char* report = ::dlerror();
            m_reason = loadReason(report ? QString::fromLocal8Bit(report) : QString(), m_fileName);
            return nullptr;
        }
    }
    ::dlerror();
    void* found = ::dlsym(m_handle, symbol);
    if (!found) m_reason = QStringLiteral("版本不符，缺少函数 %1").arg(QString::fromLatin1(symbol));
    return found;
}

QString LazyLibrary::loadReason(const QString& loaderText, const QString& fileName) {
    // The loader names the file it failed on first, a path for a file it
    // found; a report without a file begins with the cause.
    const qsizetype colon = loaderText.indexOf(QStringLiteral(": "));
    const QString first = colon < 0 ? QString() : loaderText.left(colon);
    const bool named = first.startsWith(QLatin1Char('/')) || first.contains(QLatin1String(".so"));
    const QString file = named ? QFileInfo(first).fileName() : QString();
    const QString cause = named ? loaderText.mid(colon + 2) : loaderText;
    QString reason;
    if (const std::optional<int> code = systemErrorEnding(cause))
        reason = systemErrorText(*code);
    else if (cause.contains(QLatin1String("version `")) || cause.contains(QLatin1String("undefined symbol")))
        reason = QStringLiteral("版本不符");
    else if (cause.contains(QLatin1String("ELF")) || cause.contains(QLatin1String("file too short")) ||
             cause.contains(QLatin1String("ET_DYN")) || cause.contains(QLatin1String("no dynamic section")))
        reason = QStringLiteral("文件已损坏或不是程序库");
    else
        reason = QStringLiteral("原因不明");
    return file.isEmpty() || file == fileName ? reason : QStringLiteral("%1：%2").arg(file, reason);
}

LazyLibrary::Withhold::Withhold(QString name) : m_name(std::move(name)) {
    const QMutexLocker lock(&g_withheldLock);
    g_withheld << m_name;
}

LazyLibrary::Withhold::~Withhold() {
    const QMutexLocker lock(&g_withheldLock);
    g_withheld.removeOne(m_name);
}

std::optional<QString> LazyLibrary::withheld(const QString& name, int version) {
    const QMutexLocker lock(&g_withheldLock);
    if (!g_withheld.contains(name)) return std::nullopt;
    return failureText(fileNameOf(name, version), systemErrorText(ENOENT));
}

QStringList LazyLibrary::withheldNames() {
    const QMutexLocker lock(&g_withheldLock);
    return g_withheld;
}
