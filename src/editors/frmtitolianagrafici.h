#pragma once

#include "recordeditor.h"

// Titles of persons (Sig., Dott. ...), offered by the registry.
class frmTitoliAnagrafici : public RecordEditor
{
    Q_OBJECT

public:
    explicit frmTitoliAnagrafici(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();
};
