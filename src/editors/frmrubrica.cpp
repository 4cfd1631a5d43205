/*
 * Builds the address book screen on RecordEditor and splits its persons into letter tabs. The Tabs
 * table is the one source for both the tab captions and the range each tab selects, so a caption's
 * index and its query's index match. fnDefinition opens on FirstShownTab's query, and the
 * constructor selects that same tab before connecting the bar. fnInit selects it again with
 * signals blocked, so RecordEditor::fnInit reads that tab's persons once. Later tab changes go
 * through showTab to fnApplyQuery, and the number fields' buttons dial through the ModemLine that
 * closeEvent hangs up.
 */
#include "frmrubrica.h"

#include "data/mdldatabase.h"
#include "data/schema.h"
#include "frmanagrafiche.h"
#include "settings/modemline.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString People = QStringLiteral("tblAnagrafiche");
const QString Surname = QStringLiteral("sCognomeRS");

// A tab and the range of sort keys (lower case, without accents) it selects: from first up to,
// not including, end.
struct LetterTab
{
    const char *caption;
    char first;
    // Each end is the character right after the last one the tab takes: in ASCII ':' follows '9'
    // and '{' follows 'z', so "zanetti" is below "{" and stays in the Z tab.
    char end;
};

// From "A" to "Z" each tab's end is the next tab's first, so no key lies in two tabs. The grouped
// tabs span several letters: "H-K" runs from "h" up to "l" and so takes i, j and k. A key that
// starts with anything outside '0'-'9' and 'a'-'z' lies in no tab.
constexpr LetterTab Tabs[] = {
    {"0-9", '0', ':'}, {"A", 'a', 'b'}, {"B", 'b', 'c'}, {"C", 'c', 'd'},   {"D", 'd', 'e'},
    {"E", 'e', 'f'},   {"F", 'f', 'g'}, {"G", 'g', 'h'}, {"H-K", 'h', 'l'}, {"L", 'l', 'm'},
    {"M", 'm', 'n'},   {"N", 'n', 'o'}, {"O", 'o', 'p'}, {"P-Q", 'p', 'r'}, {"R", 'r', 's'},
    {"S", 's', 't'},   {"T", 't', 'u'}, {"U", 'u', 'v'}, {"V", 'v', 'w'},   {"W-Y", 'w', 'z'},
    {"Z", 'z', '{'},
};
constexpr int FirstShownTab = 1; // "A"

// The buttonRun of the three number fields; RecordEditor calls it only when the box text is not
// empty. The cast holds because only this screen's fields() hands it out.
void dial(RecordEditor &editor, const QString &number)
{
    static_cast<frmRubrica &>(editor).modem()->dial(number);
}

QList<EditorField> fields()
{
    const QString standard = QStringLiteral("Standard");
    const QString http = QStringLiteral("Http");
    QList<EditorField> list;
    EditorField internalCode = fnTextField(QStringLiteral("sCodiceInterno"),
                                           QStringLiteral("Codice Interno"), QString(), 10, 12, 0);
    internalCode.hidden = true; // its label heads the grid's column
    list << internalCode;
    EditorField surname = fnTextField(Surname, QStringLiteral("CognomeRS"), standard, 60, 1, 0);
    surname.bold = true;
    list << surname;
    EditorField name =
        fnTextField(QStringLiteral("sNome"), QStringLiteral("Nome"), standard, 60, 2, 0);
    name.bold = true;
    list << name;
    list << fnTextField(QStringLiteral("sIndirizzo"), QStringLiteral("Indirizzo"), standard, 50, 3,
                        0);
    list << fnTextField(QStringLiteral("sCitta"), QStringLiteral("Citta"), standard, 30, 4, 0);
    EditorField postcode = fnTextField(QStringLiteral("sCap"), QStringLiteral("Cap"),
                                       QStringLiteral("Integer"), 5, 5, 0);
    postcode.centred = true;
    list << postcode;
    list << fnTextField(QStringLiteral("sProvincia"), QStringLiteral("Provincia"),
                        QStringLiteral("UCase"), 2, 6, 0);
    list << fnTextField(QStringLiteral("sRegione"), QStringLiteral("Regione"),
                        QStringLiteral("UCase"), 3, 7, 0);
    list << fnTextField(QStringLiteral("sNazione"), QStringLiteral("Nazione"),
                        QStringLiteral("Integer"), 3, 8, 0);

    int row = 1;
    for (const char *phone : {"sTelefono", "sTelefax", "sCellulare"}) {
        const QString field = QString::fromLatin1(phone);
        // mid(1) drops the leading "s": "sTelefono" gets the label key "Telefono", and
        // "sCellulare" gets "Cellulare".
        EditorField number = fnTextField(field, field.mid(1), QString(), 30, row++, 1);
        number.buttonRun = dial;
        list << number;
    }
    EditorField mail =
        fnTextField(QStringLiteral("sEMail"), QStringLiteral("E-Mail"), http, 70, row++, 1);
    mail.linkPrefix = QStringLiteral("mailto:");
    EditorField web =
        fnTextField(QStringLiteral("sSitoWeb"), QStringLiteral("Sito Web"), http, 100, row++, 1);
    web.linkPrefix = QStringLiteral("http://");
    list << mail << web;
    return list;
}

} // namespace

QStringList frmRubrica::fnTabCaptions()
{
    QStringList captions;
    for (const LetterTab &tab : Tabs)
        captions << QString::fromLatin1(tab.caption);
    return captions;
}

RecordQuery frmRubrica::fnTabQuery(int tab)
{
    // An index out of range is clamped, not refused: -1 gives the "0-9" tab, and 40 gives "Z"
    // (index 20, the last of the 21 entries).
    const LetterTab &range = Tabs[qBound(0, tab, int(std::size(Tabs)) - 1)];
    const TableDef *table = mdlSchema::fnFindTable(People);
    const QString column = table ? mdlSchema::fnSortColumn(*table, Surname) : QString();
    // For tab 2 ("B") the values are "b" and "c": keys from "b" up to but not including "c",
    // listed by surname and then by name.
    return {.table = People,
            .where = column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?"),
            .values = {QString(QLatin1Char(range.first)), QString(QLatin1Char(range.end))},
            .orderBy = mdlDatabase::fnOrderBy(People, {Surname, QStringLiteral("sNome")})};
}

EditorDefinition frmRubrica::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = QStringLiteral("frmRubrica");
    definition.table = People;
    definition.keyField = QStringLiteral("IDAnagrafica");
    definition.icon = QStringLiteral("gifRubrica.gif");
    definition.helpPage = QStringLiteral("rubrica.html");
    definition.fields = fields();
    definition.gridFields = {QStringLiteral("IDAnagrafica"),
                             QStringLiteral("sCodiceInterno"),
                             Surname,
                             QStringLiteral("sNome"),
                             QStringLiteral("sCitta"),
                             QStringLiteral("sTelefono"),
                             QStringLiteral("sTelefax"),
                             QStringLiteral("sCellulare"),
                             QStringLiteral("sEMail"),
                             QStringLiteral("sSitoWeb")};
    // The tenth grid field, sSitoWeb, takes the width the others leave.
    definition.gridStretchColumn = 9;
    definition.printout = frmAnagrafiche::fnListPrintout(QStringLiteral("guia_telefonica.lst"));
    definition.query = fnTabQuery(FirstShownTab);
    definition.buttons = {.adds = false, .edits = false};
    return definition;
}

frmRubrica::frmRubrica(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
    , m_modem(new ModemLine(this))
{
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabLettere"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(false);
    // Index cards: the chosen letter stands out, bold on white, the others on the paper's tone.
    m_tabs->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: #efe4d2; color: black; border: 1px solid #a89478; "
        "border-bottom: none; padding: 3px 9px; margin-right: 1px; }"
        "QTabBar::tab:selected { background: white; font-weight: bold; }"));
    for (const QString &caption : fnTabCaptions())
        m_tabs->addTab(caption);
    // Selected before currentChanged is connected, so building the bar reads no rows; the first
    // read is fnInit's.
    m_tabs->setCurrentIndex(FirstShownTab);
    // Above the grid, below the card.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    auto *grid = findChild<QTableView *>(QStringLiteral("grdMain"));
    // When the grid sits straight in the outer layout, the bar takes its index and pushes it down.
    // Otherwise indexOf gives -1, and insertWidget with -1 adds at the end, as count() does.
    outer->insertWidget(grid ? outer->indexOf(grid) : outer->count(), m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, &frmRubrica::showTab);
    hideKey();
}

void frmRubrica::hideKey()
{
    // A phone book is read by name: the key stays bound, in a hidden box, with its search.
    auto *key = findChild<QLineEdit *>(QStringLiteral("txtID"));
    // RecordEditor::hasCurrent, and every button it enables, reads this box's text, so the box is
    // hidden and not removed. Inside the row made by withButton, hiding the row hides the search
    // button too.
    if (!key)
        return;
    (key->parentWidget() != this ? key->parentWidget() : key)->hide();
    if (auto *label = findChild<QLabel *>(QStringLiteral("lblCodice")))
        label->hide();
}

void frmRubrica::fnInit(const QVariant &argument)
{
    // The screen's own query is the first tab's: it opens on that tab, read once.
    {
        // If the bar shows another tab, setting the index emits currentChanged. Blocking it keeps
        // showTab from reading rows that the base fnInit reads again right after.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(FirstShownTab);
    }
    RecordEditor::fnInit(argument);
}

void frmRubrica::showTab(int tab)
{
    fnApplyQuery(fnTabQuery(tab));
}

void frmRubrica::closeEvent(QCloseEvent *event)
{
    m_modem->hangUp();
    RecordEditor::closeEvent(event);
}
