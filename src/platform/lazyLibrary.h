// A shared library loaded at its first use rather than at start. libcurl and
// libxlsxwriter pull in some thirty libraries between them (TLS, Kerberos,
// LDAP, compression, ...); linked at start, every start of a program paid
// for loading and relocating them, though most runs never fetch a page or
// write a workbook.
#pragma once

#include <QLibrary>
#include <QString>

class LazyLibrary {
public:
    // The library "lib<name>.so.<version>".
    LazyLibrary(const QString& name, int version) : m_library(name, version) {}

    // Sets `function` to the library's `symbol`, loading the library first;
    // false when the library or the symbol is missing.
    template <typename F> bool resolve(F*& function, const char* symbol) {
        function = reinterpret_cast<F*>(m_library.resolve(symbol));
        return function != nullptr;
    }

private:
    QLibrary m_library;
};
