// A shared library loaded at its first use rather than at start. libcurl and
// libxlsxwriter pull in some thirty libraries between them (TLS, Kerberos,
// LDAP, compression, ...); linked at start, every start of a program paid
// for loading and relocating them, though most runs never fetch a page or
// write a workbook.
#pragma once

#include "platform/expected.h"

#include <QString>
#include <QStringList>

#include <optional>

class LazyLibrary {
public:
    // The library "lib<name>.so.<version>". Once loaded it stays loaded: the
    // functions found in it are kept for the program's life.
    LazyLibrary(const QString& name, int version);

    // Sets `function` to the library's `symbol`, loading the library first;
    // false when the library or the symbol is missing.
    template <typename F> bool resolve(F*& function, const char* symbol) {
        function = reinterpret_cast<F*>(find(symbol));
        return function != nullptr;
    }

    // Why a resolve() failed, naming the library, for a message.
    QString failure() const { return failureText(m_fileName, m_reason); }

    // The reason, for the user, in the loader's report `loaderText` of a
    // library that could not be loaded ("<file>: <cause>[: <system error>]");
    // a file other than `fileName` in it (a library it needs) is named.
    static QString loadReason(const QString& loaderText, const QString& fileName);

    // The functions of lib<name>.so.<version> a command calls, found once, at
    // the first call, by `find(library, functions)`: true when it resolved
    // them all (false leaves the reason to failure()), or its own reason.
    // Fails while a test withholds the library. Each Functions type names
    // one library.
    template <class Functions, class Find>
    static Expected<Functions> functions(const QString& name, int version, Find find) {
        static const Expected<Functions> loaded = [&]() -> Expected<Functions> {
            static LazyLibrary library(name, version);
            Functions found{};
            const Expected<bool> resolved = find(library, found);
            if (!resolved) return ::failure(resolved.error());
            if (!*resolved) return ::failure(library.failure());
            return found;
        }();
        if (const std::optional<QString> reason = withheld(name, version)) return ::failure(*reason);
        return loaded;
    }

    // For tests: while a Withhold of `name` lives, the users of the library
    // ask withheld() and fail as they would were it not installed.
    class Withhold {
    public:
        explicit Withhold(QString name);
        ~Withhold();
        Withhold(const Withhold&) = delete;
        Withhold& operator=(const Withhold&) = delete;

    private:
        QString m_name;
    };
    // The failure of loading library `name` while it is withheld; nullopt
    // when it is not.
    static std::optional<QString> withheld(const QString& name, int version);
    // The names of the libraries withheld now, for a reading in a program
    // of its own to withhold them too.
    static QStringList withheldNames();

private:
    static QString failureText(const QString& fileName, const QString& reason) {
        return QStringLiteral("无法载入程序库 %1（%2）").arg(fileName, reason);
    }
    void* find(const char* symbol);

    QString m_fileName;
    void* m_handle = nullptr;
    QString m_reason; // why the last find() failed
};
