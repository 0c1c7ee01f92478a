/*
 * Opens a fresh game database inside a temporary folder and reports a failure to the running test.
 */
#include "support/tempProgram.h"

#include <gtest/gtest.h>

TempProgram::TempProgram(const GameProfile& profile, int subGame) {
    // Starts as a failure, so an invalid folder is reported by the same check as a failed open.
    Expected<std::unique_ptr<FormulaDb>> opened = failure(QStringLiteral("no temporary folder"));
    if (m_dir.isValid()) opened = FormulaDb::open(m_dir.path(), profile, subGame);
    EXPECT_TRUE(opened) << opened.error().toStdString();
    if (opened) m_formulaDb = std::move(*opened);
}

TempProgram::~TempProgram() = default;
