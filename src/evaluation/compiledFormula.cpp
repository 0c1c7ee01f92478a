#include "evaluation/compiledFormula.h"

CompiledFormula CompiledFormula::failure(const QString& errorText, qsizetype errorPosition) {
    CompiledFormula f;
    f.m_errorText = errorText;
    f.m_errorPosition = errorPosition;
    return f;
}

CompiledFormula CompiledFormula::program(std::vector<Op> ops, int stackDepth) {
    CompiledFormula f;
    f.m_valid = true;
    f.m_ops = std::move(ops);
    f.m_stackDepth = stackDepth;
    return f;
}
