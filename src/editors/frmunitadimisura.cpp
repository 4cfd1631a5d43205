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
    definition.fields = {
        {QStringLiteral("sDescrizione"), QStringLiteral("txtDescrizione"),
         QStringLiteral("Descrizione"), QStringLiteral("Standard"), 30, false, false,
         EditorField::Check::Required},
        {QStringLiteral("sAbbreviazione"), QStringLiteral("txtAbbreviazione"),
         QStringLiteral("ABBREVIAZIONE"), QStringLiteral("UCase"), 2, false, true,
         EditorField::Check::Required},
        {QStringLiteral("sNote"), QStringLiteral("txtNote"), QStringLiteral("Note"),
         QStringLiteral("Standard"), 255, true, false, EditorField::Check::None},
    };
    definition.gridFields = {QStringLiteral("IDUnitaDiMisura"), QStringLiteral("sDescrizione"),
                             QStringLiteral("sAbbreviazione")};
    definition.printout.reportFile = QStringLiteral("unidades_de_medida.lst");
    definition.printout.printTable = QStringLiteral("tblUnitaDiMisura");
    definition.printout.prefix = QStringLiteral("UM");
    definition.printout.slotFields = {
        QStringLiteral("IDUnitaDiMisura"), QStringLiteral("IDUnitaDiMisura"),
        QStringLiteral("sDescrizione"), QStringLiteral("sAbbreviazione")};
    definition.printout.writer = &mdlPrint::fnStoreUnita;
    return definition;
}

frmUnitaDiMisura::frmUnitaDiMisura(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{}
