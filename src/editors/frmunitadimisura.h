#pragma once

#include "recordeditor.h"

// Units of measure; the other screens show their two-letter abbreviation.
class frmUnitaDiMisura : public RecordEditor
{
    Q_OBJECT

public:
    explicit frmUnitaDiMisura(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();
};
