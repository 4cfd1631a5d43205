/*
 * Runs one report from the print database to laid-out pages. readData reads the first header row,
 * the first document row and every list line, naming each field prefix_column, and defineVariables
 * turns them into scopes. build renders each line with its own scope on top of the outer ones,
 * then the body around a mark, and hands the pieces with header and footer callbacks to
 * ReportPages; layOut then gives the page count. readData and a template must come before build.
 */
#include "reportjob.h"

#include "data/schema.h"
#include "mdlprint.h"
#include "reportcaptions.h"
#include "reportpages.h"
#include "settings/appstate.h"
#include "settings/mdlnumber.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const QString HeaderTable = QStringLiteral("tblAzienda");
const QString HeaderPrefix = QStringLiteral("INT");
const QString DefaultDocumentPrefix = QStringLiteral("DOC");
// Stands for the rendered lines in the rendered body; no template or value writes it.
const QString LinesMark = QStringLiteral("\u0001lines\u0001");

// Case-insensitive lookup among the schema's print tables; null when none matches, which readTable
// reports by putting the name itself in error.
const TableDef *printTable(const QString &name)
{
    for (const TableDef &table : mdlSchema::fnPrintTables()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

// Reads every record of a print table, in the order they were written.
bool readTable(const QString &tableName, const QString &prefix, QList<ReportRecord> *records,
               QString *error)
{
    records->clear();
    const TableDef *table = printTable(tableName);
    if (!table) {
        *error = tableName;
        return false;
    }
    QSqlQuery query(mdlPrint::fnPrintDatabase());
    query.setForwardOnly(true);
    // The table name in the SQL is the schema's, not the caller's string; a failing query leaves
    // records empty and the database message in error.
    if (!query.exec(QStringLiteral("SELECT * FROM ") + table->name +
                    QStringLiteral(" ORDER BY rowid"))) {
        *error = query.lastError().text();
        return false;
    }
    // The names and types of the fields, worked out once for all records.
    const QSqlRecord columns = query.record();
    // One template value per column, typed from the schema or as Text when the schema lacks the
    // column, so each row only fills in its values; prefix DOC and column Numero give DOC_Numero.
    QList<ReportValue> templates;
    for (int i = 0; i < columns.count(); ++i) {
        const FieldDef *field = table->field(columns.fieldName(i));
        const FieldType type = field ? field->type : FieldType::Text;
        templates << ReportValue(prefix + QLatin1Char('_') + columns.fieldName(i),
                                 ReportValue::fnTypeOf(type), QVariant(),
                                 ReportValue::fnHasDecimals(type));
    }
    while (query.next()) {
        ReportRecord record;
        record.reserve(templates.size());
        for (int i = 0; i < templates.size(); ++i) {
            const ReportValue &t = templates.at(i);
            record << ReportValue(t.name(), t.type(), query.value(i), t.hasDecimals());
        }
        records->append(record);
    }
    return true;
}

} // namespace

ReportJob::ReportJob(const mdlReport::Printout &printout)
    : m_printout(printout)
    , m_printTime(QDateTime::currentDateTime())
{
    mdlReportCaptions::fnAddCaptions(&m_captions);
}

ReportJob::~ReportJob() = default;

bool ReportJob::loadTemplate(const QString &path, QString *error)
{
    return m_template.load(path, error);
}

bool ReportJob::setTemplateText(const QString &text, const QString &folder, QString *error)
{
    return m_template.setText(text, folder, error);
}

bool ReportJob::readHeader(QString *error)
{
    QList<ReportRecord> header;
    if (!readTable(HeaderTable, HeaderPrefix, &header, error))
        return false;
    // An empty table gives an empty record, so no INT_ name is defined at all.
    m_header = header.value(0);
    m_headerScope = ReportScope();
    m_headerScope.addRecord(m_header);
    return true;
}

bool ReportJob::readData(QString *error)
{
    if (!mdlPrint::fnPrintDatabase().isOpen()) {
        *error = AppState::instance().printDatabasePath;
        return false;
    }
    if (!readHeader(error))
        return false;
    m_document.clear();
    // Only the first document row is used; with no document table the record stays empty, and an
    // unset prefix falls back to DOC.
    if (!m_printout.documentTable.isEmpty()) {
        QList<ReportRecord> documents;
        const QString prefix =
            m_printout.documentPrefix.isEmpty() ? DefaultDocumentPrefix : m_printout.documentPrefix;
        if (!readTable(m_printout.documentTable, prefix, &documents, error))
            return false;
        m_document = documents.value(0);
    }
    m_lines.clear();
    if (!m_printout.listTable.isEmpty() &&
        !readTable(m_printout.listTable, m_printout.listPrefix, &m_lines, error))
        return false;
    defineVariables();
    return true;
}

void ReportJob::defineVariables()
{
    m_general = ReportScope();
    m_general.setText(QStringLiteral("Titolo"), documentTitle());
    m_general.setText(QStringLiteral("DataStampa"), mdlNumber::fnDateText(m_printTime.date()));
    m_general.setText(QStringLiteral("OraStampa"),
                      m_printTime.time().toString(QStringLiteral("HH.mm")));
    m_general.setText(QStringLiteral("NumeroRighe"), QString::number(m_lines.size()));
    // On with at least one line, so a template can show text for an empty list with {{^Righe}}.
    m_general.setFlag(QStringLiteral("Righe"), !m_lines.isEmpty());
    m_documentScope = ReportScope();
    m_documentScope.addRecord(m_document);
    // Lines printed as variables: the first record is known to the whole report (a card).
    m_firstLineScope = ReportScope();
    // build pushes each line's own scope above this one, so inside the loop a line's values hide
    // the first line's.
    if (!m_printout.linesAsFields && !m_lines.isEmpty())
        m_firstLineScope.addRecord(m_lines.first());
}

QList<const ReportScope *> ReportJob::outerScopes() const
{
    // Later scopes hide earlier ones: a document field hides a header field of the same name, and
    // a caption loses to every other name.
    return {&m_captions, &m_general, &m_headerScope, &m_documentScope, &m_firstLineScope};
}

ReportJob::Status ReportJob::build(const Progress &progress)
{
    defineVariables();
    QStringList lines;
    if (m_template.hasPart(ReportTemplate::Part::Line)) {
        QList<const ReportScope *> scopes = outerScopes();
        const int count = int(m_lines.size());
        lines.reserve(count);
        for (int i = 0; i < count; ++i) {
            // Pushed for one render and popped right after, so the list never keeps the address of
            // a finished line scope.
            ReportScope line;
            line.addRecord(m_lines.at(i));
            line.setText(QStringLiteral("Riga"), QString::number(i + 1));
            line.setFlag(QStringLiteral("RigaPari"), (i + 1) % 2 == 0);
            scopes << &line;
            lines << m_template.render(ReportTemplate::Part::Line, scopes);
            scopes.removeLast();
            // Percent is (i + 1) * 100 / count: with 3 lines, 33, 66, 100. Cancelling keeps the
            // previous build's pages.
            if (progress && !progress((i + 1) * 100 / count))
                return Status::Cancelled;
        }
    }
    // The body is rendered around a mark where the lines go, so that the pages can lay the
    // lines out a few at a time instead of as one long text.
    const QString body = m_template.render(ReportTemplate::Part::Body, outerScopes(), LinesMark);
    ReportPages::Body parts;
    const qsizetype mark = body.indexOf(LinesMark);
    // The mark is absent when the body has no place for the lines, or that place is not rendered;
    // the lines then do not appear.
    if (mark < 0) {
        parts.before = body;
    } else {
        parts.before = body.left(mark);
        parts.lines = lines;
        parts.after = body.mid(mark + LinesMark.size());
    }
    // A missing part gives an empty PagePart, which ReportPages lays out as no part; a present one
    // is rendered again for each page. The callback holds this, and m_pages is owned by the job.
    const auto pagePart = [this](ReportTemplate::Part part) -> ReportPages::PagePart {
        if (!m_template.hasPart(part))
            return ReportPages::PagePart();
        return [this, part](int page, int pages) { return renderPagePart(part, page, pages); };
    };
    m_pages = std::make_unique<ReportPages>(m_template.styleSheet(),
                                            pagePart(ReportTemplate::Part::Header), parts,
                                            pagePart(ReportTemplate::Part::Footer));
    return Status::Done;
}

int ReportJob::layOut(const QPageLayout &layout)
{
    return m_pages ? m_pages->layOut(layout) : 0;
}

QString ReportJob::renderPagePart(ReportTemplate::Part part, int page, int pages) const
{
    // Page numbers are 1-based, so PrimaPagina and UltimaPagina are both on for a one-page report;
    // the page scope goes last and hides every other name.
    ReportScope pageScope;
    pageScope.setText(QStringLiteral("Pagina"), QString::number(page));
    pageScope.setText(QStringLiteral("Pagine"), QString::number(pages));
    pageScope.setFlag(QStringLiteral("PrimaPagina"), page == 1);
    pageScope.setFlag(QStringLiteral("UltimaPagina"), page == pages);
    QList<const ReportScope *> scopes = outerScopes();
    scopes << &pageScope;
    return m_template.render(part, scopes);
}

QString ReportJob::documentTitle() const
{
    // A printout's own title wins; otherwise the template's title is rendered with the captions
    // alone, so only T_ names resolve in it.
    return m_printout.title.isEmpty() ? m_template.renderTitle({&m_captions}) : m_printout.title;
}
