/*
 * Opens a game's formula database in a temporary folder, failing the running test if it cannot.
 */
#include "support/TempProgram.h"

#include <gtest/gtest.h>

TempProgram::TempProgram(const GameProfile& profile) {
    QString message;
    if (m_dir.isValid()) m_formulaDb = FormulaDb::open(m_dir.path(), profile, &message);
    EXPECT_TRUE(m_formulaDb) << message.toStdString();
}

TempProgram::~TempProgram() = default;
