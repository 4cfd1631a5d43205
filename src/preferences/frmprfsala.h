#pragma once

#include "preferencedialog.h"

#include <optional>

// The background picture of each of the four rooms, under the keys the floor plan reads (the
// floor plan shows a new picture at once), where the kitchen tickets go, and the cover charge
// of the company: the internal code of the cover item and whether bills charge it ("Si"/"No").
class frmPrfSala : public PreferenceDialog
{
    Q_OBJECT

public:
    explicit frmPrfSala(QWidget *parent = nullptr);

protected:
    QList<Row> fnRows() override;
    bool fnValidate() override;
    bool fnWrite() override;
    bool fnNeedsRestart() const override { return false; }

private:
    QString floorPlanWord() const;
    // The "Si"/"No" typed for the cover charge; nothing for anything else.
    std::optional<bool> chargeTyped() const;
};
