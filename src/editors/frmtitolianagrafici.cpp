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
        {QStringLiteral("sDescrizione"), QStringLiteral("txtDescrizione"),
         QStringLiteral("Descrizione"), QStringLiteral("Standard"), 30, false, false,
         EditorField::Check::Required},
        {QStringLiteral("sNote"), QStringLiteral("txtNote"), QStringLiteral("Note"),
         QStringLiteral("Standard"), 255, true, false, EditorField::Check::None},
    };
    definition.gridFields = {QStringLiteral("IDTitolo"), QStringLiteral("sDescrizione")};
    definition.printout.reportFile = QStringLiteral("titulos.lst");
    definition.printout.printTable = QStringLiteral("tblTitoli");
    definition.printout.prefix = QStringLiteral("TIT");
    definition.printout.slotFields = {QStringLiteral("IDTitolo"), QStringLiteral("IDTitolo"),
                                      QStringLiteral("sDescrizione")};
    definition.printout.writer = &mdlPrint::fnStoreTitolo;
    return definition;
}

frmTitoliAnagrafici::frmTitoliAnagrafici(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{}
