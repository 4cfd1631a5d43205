/*
 * Declares the units-of-measure screen as data for RecordEditor. It has a required description, a
 * required upper-case abbreviation of at most two characters in a narrow centred box, and a note.
 * The grid shows key, description and abbreviation, and the printout is written through
 * mdlPrint::fnStoreUnita. The constructor only passes this definition on.
 */
#include "frmunitadimisura.h"

#include "printing/mdlprint.h"

EditorDefinition frmUnitaDiMisura::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = QStringLiteral("frmUnitaDiMisura");
    definition.table = QStringLiteral("tblUnitaDiMisura");
    definition.keyField = QStringLiteral("IDUnitaDiMisura");
    definition.icon = QStringLiteral("gifUnitaDiMisura.gif");
    definition.helpPage = QStringLiteral("unita_di_misura.html");
    // When Salva validates, both Required fields are checked in this order: an empty description
    // stops the save before the abbreviation is looked at.
    definition.fields = {
        {.field = QStringLiteral("sDescrizione"),
         .box = QStringLiteral("txtDescrizione"),
         .labelKey = QStringLiteral("Descrizione"),
         .tag = QStringLiteral("Standard"),
         .maxLength = 30,
         .check = EditorField::Check::Required},
        {.field = QStringLiteral("sAbbreviazione"),
         .box = QStringLiteral("txtAbbreviazione"),
         .labelKey = QStringLiteral("ABBREVIAZIONE"),
         .tag = QStringLiteral("UCase"),
         .maxLength = 2,
         .centred = true,
         .check = EditorField::Check::Required},
        {.field = QStringLiteral("sNote"),
         .box = QStringLiteral("txtNote"),
         .labelKey = QStringLiteral("Note"),
         .kind = EditorField::Kind::MultiLine,
         .tag = QStringLiteral("Standard"),
         .maxLength = 255},
    };
    definition.gridFields = {QStringLiteral("IDUnitaDiMisura"), QStringLiteral("sDescrizione"),
                             QStringLiteral("sAbbreviazione")};
    definition.printout.reportFile = QStringLiteral("unidades_de_medida.lst");
    definition.printout.printTable = QStringLiteral("tblUnitaDiMisura");
    definition.printout.prefix = QStringLiteral("UM");
    // The key twice, then description and abbreviation: the four slots the writer receives, in
    // order.
    definition.printout.slotFields = {
        QStringLiteral("IDUnitaDiMisura"), QStringLiteral("IDUnitaDiMisura"),
        QStringLiteral("sDescrizione"), QStringLiteral("sAbbreviazione")};
    definition.printout.writer = &mdlPrint::fnStoreUnita;
    return definition;
}

frmUnitaDiMisura::frmUnitaDiMisura(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{}
