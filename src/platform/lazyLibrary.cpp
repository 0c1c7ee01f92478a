#include "platform/lazyLibrary.h"

#include <QMutex>
#include <QStringList>

#include <utility>

namespace {

QMutex g_withheldLock;
QStringList g_withheld; // guarded by g_withheldLock

} // namespace

LazyLibrary::Withhold::Withhold(QString name) : m_name(std::move(name)) {
    const QMutexLocker lock(&g_withheldLock);
    g_withheld << m_name;
}

LazyLibrary::Withhold::~Withhold() {
    const QMutexLocker lock(&g_withheldLock);
    g_withheld.removeOne(m_name);
}

std::optional<QString> LazyLibrary::withheld(const QString& name, int version) {
    {
        const QMutexLocker lock(&g_withheldLock);
        if (!g_withheld.contains(name)) return std::nullopt;
    }
    // A name no system has, so that the loader's own reason is shown.
    LazyLibrary missing(name + QStringLiteral("-withheld"), version);
    void (*function)() = nullptr;
    missing.resolve(function, "withheld");
    return failureText(LazyLibrary(name, version).m_fileName, missing.m_library.errorString());
}
