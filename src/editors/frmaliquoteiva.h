#pragma once

#include "recordeditor.h"

// VAT rates, offered by the menu items, set menus, orders, documents and stock movements.
class frmAliquoteIVA : public RecordEditor
{
    Q_OBJECT

public:
    explicit frmAliquoteIVA(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();
};
