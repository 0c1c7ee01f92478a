// The calculation steps window "公式计算步骤": one formula's value on every
// draw, term by term. It stays open beside the main window; showing it for
// another formula fills it again. A click on the list exports it to
// "LSJS.xlsx" in the program folder.
#pragma once

#include <QWidget>

class FlexGrid;
class FormulaCache;
class History;
struct GameProfile;

class frmGsbz : public QWidget {
    Q_OBJECT
public:
    frmGsbz(const GameProfile& profile, const QString& folder, QWidget* owner);

    // Fills the list for the formula `gongshi`, headed by `gongshiCN`.
    void fill(const QString& gongshi, const QString& gongshiCN, const History& history, FormulaCache& cache);

private:
    void exportSteps(); // MSFlexGrid1's Click

    const GameProfile& m_profile;
    QString m_folder;
    FlexGrid* MSFlexGrid1 = nullptr;
};
