// A compiled SQL statement of one connection. Values always go in through
// bind(), never pasted into the SQL text, so quotes in user data stay data.
// Move-only; the statement is finalized when the object goes.
#pragma once

#include <QString>

#include <concepts>
#include <cstddef>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Statement
{
public:
    // An empty statement: ok() is false and step() does nothing.
    Statement() = default;
    ~Statement();

    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False when the SQL did not compile, a bind failed or the last step failed.
    bool ok() const;
    // Why ok() is false; empty when it is true.
    QString error() const;

    // Bind to the 1-based parameter `index`. A failed bind returns false and
    // blocks step() until reset(), so a statement never runs with a missing value.
    bool bind(int index, qint64 value);
    bool bind(int index, int value);
    bool bind(int index, double value);
    bool bind(int index, const QString& value); // a null QString binds as ''
    bool bind(int index, const char* utf8); // so that a literal does not bind as bool
    bool bind(int index, bool value); // stored as INTEGER 1/0
    bool bind(int index, std::nullptr_t); // SQL NULL
    template<std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, int> && !std::same_as<T, qint64>)
    bool bind(int index, T value)
    {
        return bind(index, static_cast<qint64>(value));
    }

    // Bind by parameter name: ":id", or "id" meaning ":id".
    bool bind(const QString& name, qint64 value);
    bool bind(const QString& name, int value);
    bool bind(const QString& name, double value);
    bool bind(const QString& name, const QString& value);
    bool bind(const QString& name, const char* utf8);
    bool bind(const QString& name, bool value);
    bool bind(const QString& name, std::nullptr_t);
    template<std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, int> && !std::same_as<T, qint64>)
    bool bind(const QString& name, T value)
    {
        return bind(name, static_cast<qint64>(value));
    }

    // Advances to the next row. False at the end or on an error; ok() tells
    // which. At the end the statement rewinds, keeping its bindings.
    bool step();
    // Runs the statement to the end, ready to run again; returns ok().
    bool exec();
    // Rewinds, clears every binding and a bind error.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    qint64 int64(int column) const;
    int int32(int column) const;
    double real(int column) const;
    // The value as a whole number: an integer, a real without a fraction or
    // a text that reads as one; none for NULL, other texts, fractions and
    // blobs, which int64() would read as 0 or cut.
    std::optional<qint64> wholeNumber(int column) const;
    QString text(int column) const; // NULL reads as a null QString
    // Whether columns `a` and `b` hold the same text, byte for byte, neither
    // NULL: a reader can then share one QString rather than convert twice.
    bool sameText(int a, int b) const;

private:
    friend class Database;
    Statement(sqlite3* connection, sqlite3_stmt* stmt, QString error);

    bool checkBind(int rc, int index);
    int parameterIndex(const QString& name);

    sqlite3* m_connection = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_error;
    bool m_bindFailed = false;
};

} // namespace db
