// Scoped write transaction: BEGIN IMMEDIATE takes the write lock up front, so
// a busy database fails here rather than halfway through the writes. Rolls
// back when it goes out of scope uncommitted.
#pragma once

#include <QString>

namespace db {

class Database;

class Transaction
{
public:
    explicit Transaction(Database& database);
    ~Transaction();

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // BEGIN succeeded and neither commit() nor rollback() ended it yet.
    bool active() const;
    // Why BEGIN or COMMIT failed.
    QString error() const;

    // False when there is nothing to commit or COMMIT fails; a transaction
    // still open after a failed COMMIT is rolled back by the destructor.
    bool commit();
    void rollback();

private:
    Database& m_database;
    bool m_active = false;
    QString m_error;
};

} // namespace db
