#pragma once

#include "recordeditor.h"

// The registry of persons and firms: customers, waiters, suppliers and every other category,
// with the card of the current person above the list of the persons shown.
class frmAnagrafiche : public RecordEditor
{
    Q_OBJECT

public:
    // The registry screen checks everything; the quick dialog of the dining room and the
    // documents leaves out the category and the e-mail checks and offers no searches or prints.
    enum class Use { Screen, Dialog };

    explicit frmAnagrafiche(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition(Use use = Use::Screen);

    // Why a person may not be deleted: the kind of record that still points to it, as a text
    // for the user; empty when nothing does.
    static QString fnWhyNotDeletable(qint64 person);
    // The text of the duplicate-name warning for a new person, empty when no other person has
    // that surname and first name.
    static QString fnDuplicateWarning(const QString &surname, const QString &name);
    // The town and the place of birth offer the municipalities as they are typed (the quick
    // dialog uses it too).
    static void fnOfferMunicipalities(RecordEditor &editor);
    // The list print of the persons shown into reportFile: the card's fields for each, with no
    // title or category text.
    static EditorPrintout fnListPrintout(const QString &reportFile);
    static QStringList fnListSlots();
};
