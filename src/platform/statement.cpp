/*
 * Runs one prepared statement through its cycle: bind the parameters, step through the rows, read
 * the columns of the current row. Binding by name looks up the index and goes on to the overload
 * for that index. Bind and step failures share m_error, but a bind failure also sets m_bindFailed,
 * which holds step() back until reset(). Column readers need a row, so call them after step() has
 * returned true and before the next step() or reset(). The connection is borrowed and must stay
 * open while the statement is in use.
 */
#include "platform/statement.h"

#include "platform/sqliteError.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>

#include <utility>

namespace db {

// Takes ownership of stmt. A null stmt with an error text stands for SQL that did not compile.
Statement::Statement(sqlite3* connection, sqlite3_stmt* stmt, QString error)
    : m_connection(connection), m_stmt(stmt), m_error(std::move(error))
{
}

Statement::~Statement()
{
    // Finalizing null does nothing, so empty and moved-from statements need no test.
    sqlite3_finalize(m_stmt);
}

// The source is left with a null statement, so the handle is finalized once, and its ok() turns
// false.
Statement::Statement(Statement&& other) noexcept
    : m_connection(std::exchange(other.m_connection, nullptr)),
      m_stmt(std::exchange(other.m_stmt, nullptr)),
      m_error(std::exchange(other.m_error, QString())),
      m_bindFailed(std::exchange(other.m_bindFailed, false))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    // Without this test a self-move would finalize the very statement it is about to keep.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_connection = std::exchange(other.m_connection, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_error = std::exchange(other.m_error, QString());
        m_bindFailed = std::exchange(other.m_bindFailed, false);
    }
    return *this;
}

bool Statement::ok() const
{
    return m_stmt && m_error.isEmpty();
}

QString Statement::error() const
{
    // A default-constructed or moved-from statement has no recorded error although ok() is false,
    // so a reason is supplied here.
    if (!m_stmt && m_error.isEmpty())
        return QStringLiteral("没有 SQL 语句");
    return m_error;
}

// The first bind error is kept: it is the one that explains the others.
bool Statement::checkBind(int rc, int index)
{
    // A later successful bind does not lift an earlier failure; reset() does. SQLite also refuses
    // a bind while a row is current, so bind before the first step() or after step() has returned
    // false.
    if (rc == SQLITE_OK)
        return true;
    if (!m_bindFailed)
        m_error = QStringLiteral("无法给第 %1 个参数赋值：%2")
                      .arg(index)
                      .arg(sqliteErrorText(m_connection, rc));
    m_bindFailed = true;
    return false;
}

bool Statement::bind(int index, qint64 value)
{
    return m_stmt && checkBind(sqlite3_bind_int64(m_stmt, index, value), index);
}

bool Statement::bind(int index, int value)
{
    return m_stmt && checkBind(sqlite3_bind_int(m_stmt, index, value), index);
}

bool Statement::bind(int index, double value)
{
    return m_stmt && checkBind(sqlite3_bind_double(m_stmt, index, value), index);
}

bool Statement::bind(int index, const QString& value)
{
    if (!m_stmt)
        return false;
    const QByteArray utf8 = value.toUtf8();
    // A null pointer would bind NULL; a null QString is still text.
    const char* data = utf8.isNull() ? "" : utf8.constData();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; utf8 is gone when this
    // function returns.
    return checkBind(sqlite3_bind_text64(m_stmt, index, data, sqlite3_uint64(utf8.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8),
                     index);
}

bool Statement::bind(int index, const char* utf8)
{
    if (!utf8)
        return bind(index, nullptr);
    return bind(index, QString::fromUtf8(utf8));
}

bool Statement::bind(int index, bool value)
{
    return bind(index, value ? 1 : 0);
}

bool Statement::bind(int index, std::nullptr_t)
{
    return m_stmt && checkBind(sqlite3_bind_null(m_stmt, index), index);
}

int Statement::parameterIndex(const QString& name)
{
    if (!m_stmt)
        return 0;
    QString key = name;
    // SQLite's parameter names include their prefix: "id" is looked up as ":id", while "@id" stays
    // as given.
    if (key.isEmpty() || !QStringLiteral(":@$?").contains(key.front()))
        key.prepend(QLatin1Char(':'));
    const int index = sqlite3_bind_parameter_index(m_stmt, key.toUtf8().constData());
    // Parameters count from 1, so 0 means the name is not in the SQL. That counts as a failed bind
    // and blocks step(), as a refused value would.
    if (index == 0) {
        if (!m_bindFailed)
            m_error = QStringLiteral("SQL 语句中没有参数 %1").arg(key);
        m_bindFailed = true;
    }
    return index;
}

bool Statement::bind(const QString& name, qint64 value)
{
    const int index = parameterIndex(name);
    return index > 0 && bind(index, value);
}

bool Statement::bind(const QString& name, int value)
{
    const int index = parameterIndex(name);
    return index > 0 && bind(index, value);
}

bool Statement::bind(const QString& name, double value)
{
    const int index = parameterIndex(name);
    return index > 0 && bind(index, value);
}

bool Statement::bind(const QString& name, const QString& value)
{
    const int index = parameterIndex(name);
    return index > 0 && bind(index, value);
}

bool Statement::bind(const QString& name, const char* utf8)
{
    const int index = parameterIndex(name);
    return index > 0 && bind(index, utf8);
}

bool Statement::bind(const QString& name, bool value)
{
    const int index = parameterIndex(name);
    return index > 0 && bind(index, value);
}

bool Statement::bind(const QString& name, std::nullptr_t)
{
    const int index = parameterIndex(name);
    return index > 0 && bind(index, nullptr);
}

// Rewinding at the end (or after an error) releases the statement's locks
// at once instead of when it is next used or destroyed.
bool Statement::step()
{
    if (!m_stmt || m_bindFailed)
        return false;
    // Drops the error of an earlier step, so that ok() afterwards speaks of this one. A bind error
    // is not lost here, since it has already returned above.
    m_error.clear();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        m_error = sqliteErrorText(m_connection, rc);
    }
    // Rewinding keeps the bindings, so the next step() starts the same query again from its first
    // row.
    sqlite3_reset(m_stmt);
    return false;
}

bool Statement::exec()
{
    // Any rows are discarded. After a failed bind the first step() returns false without running
    // anything, and ok() reports the failure.
    while (step()) {
    }
    return ok();
}

void Statement::reset()
{
    // An empty statement keeps its error: rewinding cannot mend SQL that did not compile.
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_error.clear();
    m_bindFailed = false;
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int column) const
{
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, column)) : QString();
}

bool Statement::isNull(int column) const
{
    return !m_stmt || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const
{
    return m_stmt ? sqlite3_column_int64(m_stmt, column) : 0;
}

int Statement::int32(int column) const
{
    // Values beyond 32 bits lose their upper half: 4294967297 reads as 1. Use int64() where that
    // can occur.
    return m_stmt ? sqlite3_column_int(m_stmt, column) : 0;
}

double Statement::real(int column) const
{
    return m_stmt ? sqlite3_column_double(m_stmt, column) : 0.0;
}

std::optional<qint64> Statement::wholeNumber(int column) const
{
    if (!m_stmt)
        return std::nullopt;
    // One call into the statement; the value's own accessors take no lock.
    sqlite3_value* const value = sqlite3_column_value(m_stmt, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(value);
    case SQLITE_FLOAT: {
        // Within ±2^63, so that the conversion is defined.
        const double d = sqlite3_value_double(value);
        // The bound lies a little under 2^63 (about 9.223e18), so reals from 9.2e18 up give none.
        // 3.0 gives 3, 3.5 gives none.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
            return qint64(d);
        return std::nullopt;
    }
    case SQLITE_TEXT: {
        bool ok = false;
        // Spaces around the number are allowed, a decimal point is not: " 42 " gives 42, "4.0"
        // gives none, though a real 4.0 gives 4.
        const qint64 v = text(column).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool Statement::sameText(int a, int b) const
{
    if (!m_stmt)
        return false;
    // Each length is read after its text, as in text(). Numbers are compared in their text form,
    // so an integer 42 equals the text "42".
    const auto* x = sqlite3_column_text(m_stmt, a);
    const int xBytes = sqlite3_column_bytes(m_stmt, a);
    const auto* y = sqlite3_column_text(m_stmt, b);
    const int yBytes = sqlite3_column_bytes(m_stmt, b);
    // The lengths must agree before memcmp(), which would otherwise read past the shorter text.
    return x && y && xBytes == yBytes && std::memcmp(x, y, size_t(xBytes)) == 0;
}

QString Statement::text(int column) const
{
    if (!m_stmt)
        return QString();
    // sqlite3_column_text() first: it may convert the value, changing its byte count.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // NULL gives a null QString, while an empty text gives an empty one that is not null.
    if (!data)
        return QString();
    return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
}

} // namespace db
