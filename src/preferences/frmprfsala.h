#pragma once

#include "preferencedialog.h"

// The background picture of each of the four rooms, under the keys the floor plan reads. The
// floor plan shows a new picture at once.
class frmPrfSala : public PreferenceDialog
{
    Q_OBJECT

public:
    explicit frmPrfSala(QWidget *parent = nullptr);

protected:
    QList<Row> fnRows() override;
    bool fnWrite() override;
    bool fnNeedsRestart() const override { return false; }

private:
    QString floorPlanWord() const;
};
