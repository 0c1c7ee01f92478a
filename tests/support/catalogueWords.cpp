/*
 * Checks the translation of catalogue names and formula words into column codes through
 * translateFormulaWords().
 */
#include "support/catalogueWords.h"

#include "formulas/formulaText.h"
#include "games/registry.h"

#include <gtest/gtest.h>

void expectCatalogueNamesTranslate(const GameProfile& p) {
    SCOPED_TRACE(p.id.toStdString());
    QStringList names;
    QStringList codes;
    // The catalogue counts from 1, so paramCount() itself is a valid index.
    for (int i = 1; i <= p.paramCount(); ++i) {
        EXPECT_EQ(translateFormulaWords(p, p.paramName[i]), p.paramCode[i]) << i;
        names << p.paramName[i];
        codes << p.paramCode[i];
    }
    // Names beside each other and a plus sign must translate just as they do alone.
    EXPECT_EQ(translateFormulaWords(p, names.join('+')), codes.join('+'));
}

void expectTranslations(std::span<const WordsCase> cases) {
    for (const WordsCase& c : cases) {
        const GameProfile* p = profileByName(QString::fromLatin1(c.game));
        ASSERT_NE(p, nullptr) << c.game;
        EXPECT_EQ(translateFormulaWords(*p, QString::fromUtf8(c.words)), QString::fromUtf8(c.code))
            << c.game << " " << c.words;
    }
}
