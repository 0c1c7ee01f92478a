// A program folder in a temporary directory with a fresh database of one
// game (of its official game `subGame` where it serves several), removed
// with the object. Tests fail at once when it cannot be made.
#pragma once

#include "app/formulaDb.h"
#include "model/gameProfile.h"

#include <QTemporaryDir>
#include <memory>

namespace db {
class Database;
}

class TempProgram {
public:
    explicit TempProgram(const GameProfile& profile, int subGame = 0);
    ~TempProgram();

    bool ok() const { return m_formulaDb != nullptr; }
    QString folder() const { return m_dir.path(); }
    FormulaDb& formulaDb() { return *m_formulaDb; }
    db::Database& db() { return m_formulaDb->db(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FormulaDb> m_formulaDb;
};
