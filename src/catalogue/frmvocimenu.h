#pragma once

#include "editors/recordeditor.h"

#include <QString>

class Money;

// The menu items: codes, class, price, VAT rate, unit, ingredients, picture and the stock in
// the three warehouses with its minimum, above the list of the items of the chosen class.
class frmVociMenu : public RecordEditor
{
    Q_OBJECT

public:
    // The opener's and the language file's name of the screen.
    static inline const QString ScreenName = QStringLiteral("frmVociDiMenu");

    explicit frmVociMenu(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();

    void fnInit(const QVariant &argument = QVariant()) override;
    // Reads the items again (their stock may have moved since) and shows the one with the key.
    void fnCallFindRecord(qint64 key) override;

    // Prints the inventory of the items shown that have stock; their value at selling price,
    // in whole cents, is returned (and printed in the header).
    Money fnPrintInventory(Qt::KeyboardModifiers modifiers);

    // Why an item may not be deleted, or empty when it may.
    static QString fnWhyNotDeletable(qint64 item);

private:
    void showSituation();
    void showPicture(bool tellUnreadable);
    void chooseImage();
};
