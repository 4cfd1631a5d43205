#include "frmaliquoteiva.h"

#include "printing/mdlprint.h"

EditorDefinition frmAliquoteIVA::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = QStringLiteral("frmAliquoteIVA");
    definition.table = QStringLiteral("tblAliquoteIVA");
    definition.keyField = QStringLiteral("IDAliquotaIVA");
    definition.icon = QStringLiteral("gifAliquoteIVA.gif");
    definition.helpPage = QStringLiteral("aliquote_iva.html");
    definition.fields = {
        {QStringLiteral("sDescrizione"), QStringLiteral("txtDescrizione"),
         QStringLiteral("Descrizione"), QStringLiteral("Standard"), 30, false, false,
         EditorField::Check::Required},
        {QStringLiteral("dPercentuale"), QStringLiteral("txtPercentuale"),
         QStringLiteral("Percentuale"), QStringLiteral("Integer"), 2, false, true,
         EditorField::Check::NumberOrEmpty},
        {QStringLiteral("sNote"), QStringLiteral("txtNote"), QStringLiteral("Note"),
         QStringLiteral("Standard"), 255, true, false, EditorField::Check::None},
    };
    definition.gridFields = {QStringLiteral("IDAliquotaIVA"), QStringLiteral("sDescrizione"),
                             QStringLiteral("dPercentuale")};
    definition.printout.reportFile = QStringLiteral("tipos_de_iva.lst");
    definition.printout.printTable = QStringLiteral("tblAliquoteIVA");
    definition.printout.prefix = QStringLiteral("ALI");
    definition.printout.slotFields = {
        QStringLiteral("IDAliquotaIVA"), QStringLiteral("IDAliquotaIVA"),
        QStringLiteral("sDescrizione"), QStringLiteral("dPercentuale")};
    definition.printout.writer = &mdlPrint::fnStoreAliquota;
    return definition;
}

frmAliquoteIVA::frmAliquoteIVA(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{}
