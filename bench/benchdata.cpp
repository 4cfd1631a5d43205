/*
 * Sets up the benchmarks' data and runs them with a reporter that sets each action beside its
 * bare-SQL partner. fnOpenProgramFolder comes first: it loads the settings and creates the
 * databases that fnFillTable, fnReadKeysAndFirstPage and the exec helpers then reach through the
 * main database connection. fnFillTable binds a value to every column, either from the caller's
 * function or from fnMadeValue. fnRunBenchmarks hands the runs to RatioReporter. The reporter
 * collects each run's mean time by group, pairs it with a bare figure as runs arrive and again at
 * the end, and turns any failed run into the exit code.
 */
#include "benchdata.h"

#include "data/databasebuilder.h"
#include "data/mdldatabase.h"
#include "data/serveraddress.h"
#include "data/sqldialect.h"
#include "settings/appstate.h"
#include "settings/mdllanguage.h"
#include "settings/mdlpreferences.h"

#include <QDate>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace BenchData {

void fnOpenProgramFolder(const QString &folder)
{
    // The language file and the folders below are read from AppState only after the preferences of
    // folder are loaded.
    mdlPreferences::fnLoadPreferences(folder);
    mdlLanguage::fnLoadMessages(AppState::instance().languageFile);
    QString error;
    AppState &state = AppState::instance();
    const QString server = qEnvironmentVariable("ORMELLA_BENCH_SERVER");
    // The && chain stops at the first step that fails: the folder, then the server's main
    // database, then the local print database.
    const bool created =
        server.isEmpty()
            ? mdlDatabaseBuilder::fnCreateDatabases(state.dataFolder, state.databasePath, false,
                                                    &error)
            : QDir().mkpath(state.dataFolder) &&
                  mdlDatabaseBuilder::fnCreateServerDatabase(ServerAddress::fnParse(server), false,
                                                             &error) &&
                  mdlDatabaseBuilder::fnCreatePrintDatabase(state.printDatabasePath, &error);
    if (!created)
        qFatal("%s", qPrintable(error));
    state.serverUrl = server;
}

namespace {

// "sIndirizzo" -> "Indirizzo": the field name without its type prefix.
QString bareName(const QString &field)
{
    // Skips the leading lowercase letters: "dtData" gives "Data", while "IDClasse" stays whole
    // because it starts in uppercase.
    qsizetype start = 0;
    while (start < field.size() && field.at(start).isLower())
        ++start;
    return field.mid(start);
}

QString timeOfDay(int row)
{
    // Row 37 gives "13.15": the hour is 37 % 24 = 13, and the minutes are 37 % 4 * 15 = 15, so
    // they are always 00, 15, 30 or 45.
    return QStringLiteral("%1.%2")
        .arg(row % 24, 2, 10, QLatin1Char('0'))
        .arg(row % 4 * 15, 2, 10, QLatin1Char('0'));
}

} // namespace

QVariant fnMadeValue(const TableDef &table, const FieldDef &field, int row)
{
    // The key takes the row number itself, so rows 1 .. count get the keys 1 .. count with no gap.
    if (field.name == table.keyField())
        return row;
    switch (field.type) {
    case FieldType::Long:
        return 1 + row % 100;
    case FieldType::Text: {
        if (field.name.startsWith(QStringLiteral("tm")))
            return timeOfDay(row);
        const QString text = bareName(field.name) + QLatin1Char(' ') + QString::number(row);
        // The text is cut to the field's entry limit when it has one: "Descrizione 123" with size
        // 10 gives "Descrizion".
        return field.size > 0 ? text.left(field.size) : text;
    }
    case FieldType::Double:
        // The values run from 0.5 to 500.25 in steps of 0.25 (row 1999 gives 0.5 + 499.75), then
        // repeat.
        return 0.5 + (row % 2000) / 4.0;
    case FieldType::Date:
        return QDate(2024, 1, 1).addDays(row % 1000).toString(Qt::ISODate);
    case FieldType::Integer:
        return row % 10;
    case FieldType::Boolean:
        return row % 2;
    case FieldType::Single:
        return 15.0 * (row % 1000);
    }
    // Reached only for a type none of the cases name; the result is an invalid QVariant.
    return QVariant();
}

void fnFillTable(const QString &table, int count, const QHash<QString, FieldValue> &given)
{
    // An unknown table or a given field the table lacks stops the program before any row is
    // written.
    const TableDef *definition = mdlSchema::fnFindTable(table);
    if (!definition)
        qFatal("no table %s", qPrintable(table));
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        if (!definition->field(it.key()))
            qFatal("no field %s in %s", qPrintable(it.key()), qPrintable(table));
    }
    QStringList names;
    // The columns follow the schema's order, and the placeholder index c below relies on that same
    // order.
    for (const FieldDef &field : definition->fields)
        names << field.name;

    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    db.transaction();
    QSqlQuery insert(db);
    // Three fields give "INSERT INTO t (a,b,c) VALUES (?,?,?)": the string "?," is repeated once
    // for every field but the last.
    insert.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                   names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                   QStringLiteral("?,").repeated(names.size() - 1) + QStringLiteral("?)"));
    for (int row = 1; row <= count; ++row) {
        for (int c = 0; c < definition->fields.size(); ++c) {
            const FieldDef &field = definition->fields.at(c);
            const auto value = given.constFind(field.name);
            // A given function wins over the made value for its field.
            insert.bindValue(c, value != given.cend() ? (*value)(row)
                                                      : fnMadeValue(*definition, field, row));
        }
        if (!insert.exec())
            qFatal("%s row %d: %s", qPrintable(table), row, qPrintable(insert.lastError().text()));
    }
    // The sort keys of the text fields, as the program makes them for rows it did not write.
    if (!mdlDatabase::fnFillSortColumns(db, table))
        qFatal("%s: the sort columns cannot be filled", qPrintable(table));
    // The commit comes after the sort columns, so the rows and their sort keys land together.
    db.commit();
    // The server's planner knows the new rows once analysed, as its autovacuum does within a
    // minute of such a load; without it the first plans are made for an empty table.
    if (mdlDatabase::fnDialect(db).isServer())
        QSqlQuery(db).exec(QStringLiteral("ANALYZE ") + table);
}

qint64 fnReadEveryCell(QSqlQuery &query)
{
    const int columns = query.record().count();
    qint64 cells = 0;
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            cells += query.value(c).isValid();
    }
    return cells;
}

qint64 fnReadKeysAndFirstPage(benchmark::State &state, const QString &table,
                              const QString &keyField, const QString &orderBy)
{
    constexpr int Page = 250; // the record source's page
    QSqlQuery keys(mdlDatabase::fnMainDatabase());
    keys.setForwardOnly(true);
    // The keys are read in full, ordered only when orderBy is given, as the source needs them
    // before it fetches a page.
    if (!fnExecBare(state, keys,
                    QStringLiteral("SELECT ") + keyField + QStringLiteral(" FROM ") + table +
                        (orderBy.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderBy)))
        return -1;
    QVariantList all;
    while (keys.next())
        all << keys.value(0);
    QSqlQuery page(mdlDatabase::fnMainDatabase());
    page.setForwardOnly(true);
    page.prepare(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + keyField +
                 QStringLiteral(" IN (") + QStringLiteral("?,").repeated(Page - 1) +
                 QStringLiteral("?)"));
    for (int i = 0; i < Page; ++i)
        page.bindValue(i, all.value(qMin<qsizetype>(i, all.size() - 1)));
    if (!fnExecBare(state, page))
        return -1;
    // The count covers only the page's cells, not the keys read before them.
    return fnReadEveryCell(page);
}

int fnSize(const char *name, int usual)
{
    const QByteArray variable = QByteArray("ORMELLA_BENCH_") + name;
    bool ok = false;
    const int size = qEnvironmentVariable(variable.constData()).toInt(&ok);
    // A missing, non-numeric, zero or negative value falls back to usual: "0" gives usual.
    return ok && size > 0 ? size : usual;
}

std::string fnSizeText(int size)
{
    QString digits = QString::number(size);
    // For "1000000", the commas go in at 4, then at 1, giving "1,000,000".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits.toStdString();
}

bool fnExecBare(benchmark::State &state, QSqlQuery &query, const QString &sql)
{
    if (sql.isEmpty() ? query.exec() : query.exec(sql))
        return true;
    const QString error = QStringLiteral("the bare SQL failed: ") + query.lastError().text();
    // The error run is later seen by RatioReporter, which marks the whole program as failed.
    state.SkipWithError(qPrintable(error));
    return false;
}

void fnExecSetup(QSqlQuery &query, const QString &sql)
{
    if (!(sql.isEmpty() ? query.exec() : query.exec(sql)))
        qFatal("setting up: %s", qPrintable(query.lastError().text()));
}

namespace {

// The console's figures with each action's ratio to its bare partner, remembering failures.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &reports) override
    {
        // The runs are copied so the ratio counter can be added for the console.
        std::vector<Run> shown = reports;
        for (Run &run : shown) {
            // Failed runs only set the flag; they never become figures, so they are never anyone's
            // partner.
            if (run.error_occurred) {
                m_failed = true;
                continue;
            }
            // Aggregate rows and runs of zero iterations are skipped, so the mean below never
            // divides by zero.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const std::string name = run.benchmark_name();
            // "key/bare first gap" has the group "key" and is bare; its seconds are the real time
            // divided by the iterations.
            Figure figure{name, name.substr(0, name.find('/')),
                          run.real_accumulated_time / double(run.iterations),
                          name.find("/bare") != std::string::npos};
            // Shown at once when the bare partner ran before it.
            if (const Figure *bare = partner(figure, m_figures.size());
                !figure.isBare && bare && bare->isBare)
                run.counters["x_bare"] = figure.seconds / bare->seconds;
            m_figures.push_back(std::move(figure));
        }
        ConsoleReporter::ReportRuns(shown);
    }

    // Every action beside its partner, once all have run (partners that ran after it too).
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream &out = GetOutputStream();
        out << "\nRatios to the bare partner:\n";
        for (std::size_t i = 0; i < m_figures.size(); ++i) {
            const Figure &figure = m_figures.at(i);
            // Bare figures have no line of their own; a partner with no time is skipped to avoid
            // dividing by zero.
            const Figure *bare = figure.isBare ? nullptr : partner(figure, i);
            if (!bare || bare->seconds <= 0)
                continue;
            // For example, 12 ms / 3 ms = 4x.
            out << "  " << figure.name << ": " << figure.seconds * 1000 << " ms / "
                << bare->seconds * 1000 << " ms = " << figure.seconds / bare->seconds << "x\n";
        }
    }

    bool failed() const { return m_failed; }

private:
    struct Figure
    {
        std::string name;
        std::string group;
        double seconds = 0;
        bool isBare = false;
    };

    // The bare partner of the figure at index: the last bare one of its group before it, else
    // the first after it, else the group's first figure.
    const Figure *partner(const Figure &figure, std::size_t index) const
    {
        const Figure *before = nullptr;
        const Figure *after = nullptr;
        const Figure *first = nullptr;
        for (std::size_t i = 0; i < m_figures.size(); ++i) {
            const Figure &other = m_figures.at(i);
            if (other.group != figure.group || i == index)
                continue;
            if (!first)
                first = &other;
            // before is overwritten, so the last bare figure before the index wins, while after
            // keeps the first bare one found past it.
            if (other.isBare && i < index)
                before = &other;
            else if (other.isBare && !after)
                after = &other;
        }
        return before ? before : (after ? after : first);
    }

    std::vector<Figure> m_figures;
    bool m_failed = false;
};

} // namespace

int fnRunBenchmarks(int *argc, char **argv)
{
    // Initialize removes the library's own flags from argc and argv before the run.
    benchmark::Initialize(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}

} // namespace BenchData
