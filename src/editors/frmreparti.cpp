/*
 * Edits the printing departments. Each field is bound with its own check: the destination, a paper
 * width from PrinterOptions::Widths, a code page, four yes/no options and notes. A Prova action
 * sends a test ticket to the current department's printer and shows how the send ended. Before a
 * department is deleted, its classes are moved to the default department.
 */
#include "frmreparti.h"

#include "data/recordsource.h"
#include "printing/mdlreparti.h"
#include "printing/printdestination.h"
#include "printing/ticketsender.h"
#include "settings/mdllanguage.h"

#include <QSqlQuery>

namespace {

using Kind = EditorField::Kind;

bool isWidth(const QString &text)
{
    // Compared as text, so "042" or " 42" matches no width even when 42 is one of them.
    for (const int width : PrinterOptions::Widths) {
        if (text == QString::number(width))
            return true;
    }
    // "0" is accepted besides the listed widths.
    return text == QStringLiteral("0");
}

bool isCodePage(const QString &text)
{
    // Accepts only "0" or the number of either code page, PC858 or WPC1252.
    return text == QStringLiteral("0") ||
           text == QString::number(int(PrinterOptions::CodePage::Pc858)) ||
           text == QString::number(int(PrinterOptions::CodePage::Wpc1252));
}

EditorField yesNoField(const char *field, const char *box, const char *label, int row)
{
    // A check box placed in the second column at the given row.
    return {.field = QString::fromLatin1(field),
            .box = QString::fromLatin1(box),
            .labelKey = QString::fromLatin1(label),
            .kind = Kind::Check,
            .row = row,
            .column = 1};
}

} // namespace

EditorDefinition frmReparti::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = ScreenName;
    definition.table = QStringLiteral("tblReparti");
    definition.keyField = QStringLiteral("IDReparto");
    definition.icon = QStringLiteral("gifClassi.gif");
    definition.helpPage = QStringLiteral("reparti.html");
    definition.fields = {
        {
            .field = QStringLiteral("sDescrizione"),
            .box = QStringLiteral("txtDescrizione"),
            .labelKey = QStringLiteral("Descrizione"),
            .tag = QStringLiteral("Standard"),
            .maxLength = 30,
            .check = EditorField::Check::Required,
        },
        {
            .field = QStringLiteral("sDestinazione"),
            .box = QStringLiteral("txtDestinazione"),
            .labelKey = QStringLiteral("Destinazione"),
            .maxLength = 100,
            .accepts = &PrintDestination::fnIsValid,
        },
        {
            .field = QStringLiteral("iLarghezza"),
            .box = QStringLiteral("txtLarghezza"),
            .labelKey = QStringLiteral("Larghezza"),
            .kind = Kind::Number,
            .maxLength = 2,
            .accepts = isWidth,
        },
        {
            .field = QStringLiteral("iCodePage"),
            .box = QStringLiteral("txtCodePage"),
            .labelKey = QStringLiteral("Code Page"),
            .kind = Kind::Number,
            .maxLength = 2,
            .accepts = isCodePage,
        },
        yesNoField("bPredefinito", "chkPredefinito", "Predefinito", 0),
        yesNoField("bSenzaTaglio", "chkSenzaTaglio", "Senza Taglio", 1),
        yesNoField("bCicalino", "chkCicalino", "Cicalino", 2),
        yesNoField("bSenzaStato", "chkSenzaStato", "Senza Stato", 3),
        {
            .field = QStringLiteral("sNote"),
            .box = QStringLiteral("txtNote"),
            .labelKey = QStringLiteral("Note"),
            .kind = Kind::MultiLine,
            .tag = QStringLiteral("Standard"),
            .maxLength = 255,
        },
    };
    definition.gridFields = {QStringLiteral("IDReparto"), QStringLiteral("sDescrizione"),
                             QStringLiteral("sDestinazione")};
    // No print button for this editor.
    definition.buttons = {.prints = false};
    definition.actions = {{.name = QStringLiteral("Prova"), .run = [](RecordEditor &editor) {
                               // The cast holds because this action is defined only for
                               // frmReparti's own editor.
                               static_cast<frmReparti &>(editor).fnProva();
                           }}};
    // The classes of a department that goes fall back to the default one, in the same write.
    definition.steps.beforeDelete = [](qint64 department) {
        QSqlQuery classes(mdlDatabase::fnMainDatabase());
        classes.prepare(QStringLiteral("UPDATE tblClassi SET IDReparto = 0 WHERE IDReparto = ?"));
        classes.addBindValue(department);
        // The result is whether the update ran.
        return classes.exec();
    };
    return definition;
}

frmReparti::frmReparti(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{}

void frmReparti::fnProva()
{
    const qint64 id = dcMain()->value(QStringLiteral("IDReparto")).toLongLong();
    const QHash<qint64, mdlReparti::Department> all = mdlReparti::fnAll();
    // Key 0 or a department that mdlReparti::fnAll does not report sends nothing and shows
    // nothing.
    if (id == 0 || !all.contains(id))
        return;
    const mdlReparti::Department department = all.value(id);
    // Parented to the editor and deleted later once it reports back, so it outlives this call for
    // as long as the send runs.
    auto *sender = new TicketSender(this);
    connect(sender, &TicketSender::finished, this,
            [sender, name = department.name](TicketSender::Failure failure, const QString &) {
                sender->deleteLater();
                mdlLanguage::fnShowMessage(
                    mdlLanguage::fnMessage(TicketSender::fnMessageKey(failure)), name);
            });
    sender->send(
        {department.destination, department.options, mdlReparti::fnTestTicket(department)});
}
