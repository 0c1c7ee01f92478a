#include "platform/transaction.h"

#include "platform/database.h"

namespace db {

Transaction::Transaction(Database& database) : m_database(database)
{
    const Expected<> begun = m_database.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_active = begun.has_value();
    if (!begun)
        m_error = begun.error();
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::active() const
{
    return m_active;
}

QString Transaction::error() const
{
    return m_error;
}

bool Transaction::commit()
{
    if (!m_active) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("no transaction is active");
        return false;
    }
    const Expected<> committed = m_database.exec(QStringLiteral("COMMIT"));
    if (committed) {
        m_active = false;
        return true;
    }
    m_error = committed.error();
    // Some errors roll the transaction back by themselves.
    m_active = m_database.inTransaction();
    return false;
}

// Never issues ROLLBACK unless this object began the transaction, so an
// outer transaction survives a nested Transaction whose BEGIN failed.
void Transaction::rollback()
{
    if (m_active && m_database.inTransaction())
        m_database.exec(QStringLiteral("ROLLBACK"));
    m_active = false;
}

} // namespace db
