/*
 * Declares the VAT rates archive screen as an EditorDefinition: a required description, a
 * whole-number percentage, a nature chosen from fixed texts, and notes, with a grid of key,
 * description and percentage and a printout of every record shown. The constructor hands the
 * definition to RecordEditor, which builds and runs the screen from it.
 */
#include "frmaliquoteiva.h"

#include "printing/mdlprint.h"
#include "settings/taxcodes.h"

EditorDefinition frmAliquoteIVA::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = QStringLiteral("frmAliquoteIVA");
    definition.table = QStringLiteral("tblAliquoteIVA");
    definition.keyField = QStringLiteral("IDAliquotaIVA");
    definition.icon = QStringLiteral("gifAliquoteIVA.gif");
    definition.helpPage = QStringLiteral("aliquote_iva.html");
    // The percentage takes at most two typed characters and may stay empty. The nature list puts
    // an empty text ahead of the tax codes' natures, so a rate can be saved without one, and the
    // chosen text itself is stored.
    definition.fields = {
        {.field = QStringLiteral("sDescrizione"),
         .box = QStringLiteral("txtDescrizione"),
         .labelKey = QStringLiteral("Descrizione"),
         .tag = QStringLiteral("Standard"),
         .maxLength = 30,
         .check = EditorField::Check::Required},
        {.field = QStringLiteral("dPercentuale"),
         .box = QStringLiteral("txtPercentuale"),
         .labelKey = QStringLiteral("Percentuale"),
         .tag = QStringLiteral("Integer"),
         .maxLength = 2,
         .centred = true,
         .check = EditorField::Check::NumberOrEmpty},
        // Why a rate of 0 % carries no VAT, as the electronic invoices say it.
        {.field = QStringLiteral("sNatura"),
         .box = QStringLiteral("cmbNatura"),
         .labelKey = QStringLiteral("Natura"),
         .kind = EditorField::Kind::Lookup,
         .entries = QStringList{QString()} + mdlTaxCodes::fnNatures()},
        {.field = QStringLiteral("sNote"),
         .box = QStringLiteral("txtNote"),
         .labelKey = QStringLiteral("Note"),
         .kind = EditorField::Kind::MultiLine,
         .tag = QStringLiteral("Standard"),
         .maxLength = 255},
    };
    definition.gridFields = {QStringLiteral("IDAliquotaIVA"), QStringLiteral("sDescrizione"),
                             QStringLiteral("dPercentuale")};
    definition.printout.reportFile = QStringLiteral("tipos_de_iva.lst");
    definition.printout.printTable = QStringLiteral("tblAliquoteIVA");
    definition.printout.prefix = QStringLiteral("ALI");
    // The slots are written in this order for each record, so the key fills the first two.
    definition.printout.slotFields = {
        QStringLiteral("IDAliquotaIVA"), QStringLiteral("IDAliquotaIVA"),
        QStringLiteral("sDescrizione"), QStringLiteral("dPercentuale")};
    // The writer is handed the reset flag and the record's values in slot order.
    definition.printout.writer = &mdlPrint::fnStoreAliquota;
    return definition;
}

frmAliquoteIVA::frmAliquoteIVA(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{}
