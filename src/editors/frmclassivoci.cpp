/*
 * Describes the editor of menu item classes for RecordEditor: the table and its key, the boxes
 * bound to each field with their checks, the grid columns and how the list is printed. The
 * constructor hands this definition to RecordEditor, and fnCanChangeCurrent refuses changes to a
 * class marked bLocked.
 */
#include "frmclassivoci.h"

#include "data/recordsource.h"
#include "printing/mdlprint.h"

EditorDefinition frmClassiVoci::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = QStringLiteral("frmClassiVoci");
    definition.table = QStringLiteral("tblClassi");
    definition.keyField = QStringLiteral("IDClasse");
    definition.icon = QStringLiteral("gifClassi.gif");
    definition.helpPage = QStringLiteral("classi.html");
    definition.fields = {
        {.field = QStringLiteral("sDescrizione"),
         .box = QStringLiteral("txtDescrizione"),
         .labelKey = QStringLiteral("Descrizione"),
         .tag = QStringLiteral("Standard"),
         .maxLength = 30,
         .check = EditorField::Check::Required},
        // The department whose printer gets the class's orders; none: the default one.
        {.field = QStringLiteral("IDReparto"),
         .box = QStringLiteral("cmbReparto"),
         .labelKey = QStringLiteral("Reparto"),
         .kind = EditorField::Kind::Lookup,
         .lookup = {.table = QStringLiteral("tblReparti")},
         .lookupText = {QStringLiteral("sDescrizione")}},
        {.field = QStringLiteral("sNote"),
         .box = QStringLiteral("txtNote"),
         .labelKey = QStringLiteral("Note"),
         .kind = EditorField::Kind::MultiLine,
         .tag = QStringLiteral("Standard"),
         .maxLength = 255},
    };
    // The columns shown in the editor's grid of records.
    definition.gridFields = {QStringLiteral("IDClasse"), QStringLiteral("sDescrizione")};
    definition.printout.reportFile = QStringLiteral("categorias.lst");
    definition.printout.printTable = QStringLiteral("tblClassi");
    definition.printout.prefix = QStringLiteral("CLA");
    definition.printout.slotFields = {QStringLiteral("IDClasse"), QStringLiteral("IDClasse"),
                                      QStringLiteral("sDescrizione")};
    // The function that writes the printout's records, through mdlPrint.
    definition.printout.writer = &mdlPrint::fnStoreClasse;
    return definition;
}

frmClassiVoci::frmClassiVoci(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{}

bool frmClassiVoci::fnCanChangeCurrent() const
{
    // A record whose bLocked is missing or null reads as false, so it may be changed.
    return !dcMain()->value(QStringLiteral("bLocked")).toBool();
}
