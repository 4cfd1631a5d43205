#pragma once

#include "recordeditor.h"

// Classes of menu items (courses). A protected class comes with the database and can be
// neither modified nor deleted, however it was reached.
class frmClassiVoci : public RecordEditor
{
    Q_OBJECT

public:
    explicit frmClassiVoci(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();

protected:
    bool fnCanChangeCurrent() const override;
};
