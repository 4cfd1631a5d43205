/*
 * Declares the titles screen as data for RecordEditor: table tblTitoli, a required description of
 * at most 30 characters, a multi-line note of 255, a grid of key and description, and a printout
 * on titulos.lst. The constructor only hands this definition over, and RecordEditor builds and
 * runs the screen from it.
 */
#include "frmtitolianagrafici.h"

#include "printing/mdlprint.h"

EditorDefinition frmTitoliAnagrafici::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = QStringLiteral("frmTitoliAnagrafici");
    definition.table = QStringLiteral("tblTitoli");
    definition.keyField = QStringLiteral("IDTitolo");
    definition.icon = QStringLiteral("gifTitoli.gif");
    definition.helpPage = QStringLiteral("titoli.html");
    definition.fields = {
        {.field = QStringLiteral("sDescrizione"),
         .box = QStringLiteral("txtDescrizione"),
         .labelKey = QStringLiteral("Descrizione"),
         .tag = QStringLiteral("Standard"),
         .maxLength = 30,
         .check = EditorField::Check::Required},
        {.field = QStringLiteral("sNote"),
         .box = QStringLiteral("txtNote"),
         .labelKey = QStringLiteral("Note"),
         .kind = EditorField::Kind::MultiLine,
         .tag = QStringLiteral("Standard"),
         .maxLength = 255},
    };
    definition.gridFields = {QStringLiteral("IDTitolo"), QStringLiteral("sDescrizione")};
    definition.printout.reportFile = QStringLiteral("titulos.lst");
    definition.printout.printTable = QStringLiteral("tblTitoli");
    definition.printout.prefix = QStringLiteral("TIT");
    // Values reach the writer in this order, so the key fills the first two slots and the
    // description the third.
    definition.printout.slotFields = {QStringLiteral("IDTitolo"), QStringLiteral("IDTitolo"),
                                      QStringLiteral("sDescrizione")};
    // Called once per record printed, with true only for the first, the call that empties the
    // print table.
    definition.printout.writer = &mdlPrint::fnStoreTitolo;
    return definition;
}

frmTitoliAnagrafici::frmTitoliAnagrafici(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{}
