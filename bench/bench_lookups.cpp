// The look-up lists of persons measured next to the bare SQL doing the same reads, over 100,000
// persons with every column filled (90,000 customers, 10,000 waiters): the seating dialog's
// customer list appearing, typing a name into it, choosing a person by key, the multiple-
// selection dialog opening on the whole registry, and the combo box filled row by row they
// replace. Target: each under 200 ms. Each also reports the memory it took at its peak
// (peak_MB: the high-water mark of the process, reset before the benchmark, less the memory in
// use before it).

#include "benchdata.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "dining/frmoccupa.h"
#include "editors/frminserisci.h"
#include "widgets/lookupcombobox.h"
#include "widgets/lookupmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

const int Persons = BenchData::fnSize("PERSONS", 100000);
constexpr qint64 SeatedCustomer = 77777; // a customer in the middle of the list
const QString People = QStringLiteral("tblAnagrafiche");
const QString CustomerOrder = QStringLiteral("ORDER BY sCognomeRS_sort, sNome_sort, IDAnagrafica");
const QString TypedName = QStringLiteral("ercoli 120");

const QStringList Surnames = {
    QStringLiteral("Rossi"),     QStringLiteral("rossini"),    QStringLiteral("Èrcoli"),
    QStringLiteral("de Santis"), QStringLiteral("D'Amico"),    QStringLiteral("Zanotti"),
    QStringLiteral("amato"),     QStringLiteral("Nicolò"),     QStringLiteral("Bianchi"),
    QStringLiteral("Ferrari"),   QStringLiteral("Esposito"),   QStringLiteral("Colombo"),
    QStringLiteral("Ricci"),     QStringLiteral("Marino"),     QStringLiteral("Greco"),
    QStringLiteral("Bruno"),     QStringLiteral("Gallo"),      QStringLiteral("Conti"),
    QStringLiteral("De Luca"),   QStringLiteral("Mancini"),    QStringLiteral("Costa"),
    QStringLiteral("Giordano"),  QStringLiteral("Rizzo"),      QStringLiteral("Lombardi"),
    QStringLiteral("Moretti"),   QStringLiteral("Barbieri"),   QStringLiteral("Fontana"),
    QStringLiteral("Santoro"),   QStringLiteral("Mariani"),    QStringLiteral("Rinaldi"),
    QStringLiteral("Caruso"),    QStringLiteral("Ferrara"),    QStringLiteral("Galli"),
    QStringLiteral("Martini"),   QStringLiteral("Leone"),      QStringLiteral("Longo"),
    QStringLiteral("Gentile"),   QStringLiteral("Martinelli"), QStringLiteral("Vitale"),
    QStringLiteral("Lombardo"),  QStringLiteral("Serra"),      QStringLiteral("Coppola"),
    QStringLiteral("Òrsini"),    QStringLiteral("Ùbaldi"),     QStringLiteral("Àlberti"),
};

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

// Every person with every column of the registry filled, written with plain SQL (as an import
// would) and given its sort keys afterwards; one table seated by a customer with a waiter.
void fillRegistry()
{
    BenchData::fnFillTable(
        QStringLiteral("tblAnagrafiche"), Persons,
        {{QStringLiteral("sCognomeRS"),
          [](int i) -> QVariant {
              return QString(Surnames.at(i % Surnames.size()) +
                             QStringLiteral(" %1").arg(i % 5003));
          }},
         {QStringLiteral("sNome"),
          [](int i) -> QVariant { return QStringLiteral("Nome%1").arg(i % 977); }},
         {QStringLiteral("sCodiceInterno"),
          [](int i) -> QVariant { return QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')); }},
         {QStringLiteral("IDCategoria"), [](int i) -> QVariant {
              return i % 10 == 0 ? mdlFixedRows::CategoriaCamerieri
                                 : mdlFixedRows::CategoriaClienti;
          }}});
    QSqlQuery table(mdlDatabase::fnMainDatabase());
    BenchData::fnExecSetup(
        table, QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, sTipo, iCoperti, "
                              "IDSituazione, IDCameriere, IDOccupato, iCopertiOccupato) "
                              "VALUES (1, 0, 1, 'A', 4, 1, 50, %1, 2)")
                   .arg(SeatedCustomer));
}

// The memory a benchmark takes at its peak: the process's high-water mark is reset when it
// starts and compared with the memory in use then. Freed memory is handed back first, so that
// what earlier benchmarks left does not hide what this one takes (glibc).
class PeakMemory
{
public:
    PeakMemory()
    {
        malloc_trim(0);
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_startKb = statusKb("VmRSS:");
    }
    double megabytes() const { return (statusKb("VmHWM:") - m_startKb) / 1024.0; }

private:
    static qint64 statusKb(const char *field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
        }
        return 0;
    }
    qint64 m_startKb = 0;
};

RecordQuery customers()
{
    return RecordQuery{.table = People,
                       .where = QStringLiteral("IDCategoria = ?"),
                       .values = {mdlFixedRows::CategoriaClienti}};
}

const QStringList Names = {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")};

// The texts of the first entries, as the open list shows them.
void readShownTexts(const QComboBox &combo, int first = 0)
{
    for (int row = first; row < qMin(first + 20, combo.count()); ++row)
        benchmark::DoNotOptimize(combo.itemText(row));
}

QSqlQuery prepared(const QString &sql)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.setForwardOnly(true);
    query.prepare(sql);
    return query;
}

qint64 readAll(benchmark::State &state, QSqlQuery &query)
{
    if (!BenchData::fnExecBare(state, query))
        return -1;
    qint64 rows = 0;
    while (query.next())
        rows += query.value(0).isValid();
    query.finish();
    return rows;
}

// ---- The customer list appearing --------------------------------------------------------

void BM_CustomerListAppears(benchmark::State &state)
{
    const PeakMemory memory;
    for (auto _ : state) {
        LookupComboBox combo;
        combo.setLookup(customers(), Names, true);
        combo.selectKey(SeatedCustomer);
        readShownTexts(combo, combo.currentIndex());
        state.counters["rows"] = combo.count();
    }
    state.counters["peak_MB"] = memory.megabytes();
}

void BM_BareCustomerKeysAndShownRows(benchmark::State &state)
{
    const PeakMemory memory;
    QSqlQuery keys =
        prepared(QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE IDCategoria = ? ") +
                 CustomerOrder);
    QSqlQuery shown =
        prepared(QStringLiteral("SELECT * FROM tblAnagrafiche WHERE IDCategoria = ? ") +
                 CustomerOrder + QStringLiteral(" LIMIT 20"));
    for (auto _ : state) {
        keys.addBindValue(mdlFixedRows::CategoriaClienti);
        state.counters["rows"] = double(readAll(state, keys));
        shown.addBindValue(mdlFixedRows::CategoriaClienti);
        benchmark::DoNotOptimize(readAll(state, shown));
    }
    state.counters["peak_MB"] = memory.megabytes();
}

void BM_SeatingDialogOpens(benchmark::State &state)
{
    const PeakMemory memory;
    for (auto _ : state) {
        frmOccupa dialog;
        dialog.setTavolo(1);
        dialog.fnInit(QVariant());
        auto *list = dialog.findChild<QComboBox *>(QStringLiteral("cmbCliente"));
        readShownTexts(*list, list->currentIndex());
        state.counters["rows"] = list->count();
    }
    state.counters["peak_MB"] = memory.megabytes();
}

// ---- Typing a name -----------------------------------------------------------------------

// What a keystroke costs: each letter of a name typed into a list just opened (no page of it
// read yet), as key events.
void BM_TypeAheadToAName(benchmark::State &state)
{
    const PeakMemory memory;
    for (auto _ : state) {
        state.PauseTiming();
        auto combo = std::make_unique<LookupComboBox>();
        combo->setLookup(customers(), Names, true);
        state.ResumeTiming();
        for (const QChar letter : TypedName) {
            const int key = letter.isSpace() ? int(Qt::Key_Space) : letter.toUpper().unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(letter));
            QCoreApplication::sendEvent(combo.get(), &press);
        }
        if (!combo->currentText().startsWith(QStringLiteral("Èrcoli 120")))
            state.SkipWithError("the name was not found");
        state.PauseTiming();
        combo.reset();
        state.ResumeTiming();
    }
    state.counters["letters"] = TypedName.size();
    state.counters["peak_MB"] = memory.megabytes();
}

void BM_BareSeekForEachLetter(benchmark::State &state)
{
    QSqlQuery seek =
        prepared(QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE IDCategoria = ? AND "
                                "sCognomeRS_sort >= ? ") +
                 CustomerOrder + QStringLiteral(" LIMIT 1"));
    for (auto _ : state) {
        for (int letters = 1; letters <= TypedName.size(); ++letters) {
            seek.addBindValue(mdlFixedRows::CategoriaClienti);
            seek.addBindValue(TypedName.left(letters));
            benchmark::DoNotOptimize(readAll(state, seek));
        }
    }
    state.counters["letters"] = TypedName.size();
}

// ---- Choosing by key ---------------------------------------------------------------------

// A key looked up in a list just opened: the first look-up learns where every key is.
void BM_SelectKey(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto combo = std::make_unique<LookupComboBox>();
        combo->setLookup(customers(), Names, true);
        state.ResumeTiming();
        combo->selectKey(SeatedCustomer);
        benchmark::DoNotOptimize(combo->currentText());
        state.PauseTiming();
        combo.reset();
        state.ResumeTiming();
    }
}

// The same position found by SQL: the record, then the records before it in the order.
void BM_BarePositionOfKey(benchmark::State &state)
{
    QSqlQuery position = prepared(QStringLiteral(
        "SELECT COUNT(*) FROM tblAnagrafiche WHERE IDCategoria = ? AND "
        "(sCognomeRS_sort, sNome_sort, IDAnagrafica) < (SELECT sCognomeRS_sort, sNome_sort, "
        "IDAnagrafica FROM tblAnagrafiche WHERE IDAnagrafica = ?)"));
    for (auto _ : state) {
        position.addBindValue(mdlFixedRows::CategoriaClienti);
        position.addBindValue(SeatedCustomer);
        if (!BenchData::fnExecBare(state, position))
            break;
        position.next();
        benchmark::DoNotOptimize(position.value(0));
        position.finish();
    }
}

// ---- The multiple-selection dialog -------------------------------------------------------

class NoCaller : public Screen
{
public:
    void fnInit(const QVariant &) override {}
};

void BM_InsertDialogOpens(benchmark::State &state)
{
    const PeakMemory memory;
    NoCaller caller;
    for (auto _ : state) {
        frmInserisci dialog;
        dialog.prForm = &caller;
        dialog.prTblAName = People;
        dialog.prTblAIndex = QStringLiteral("IDAnagrafica");
        dialog.prTblAFieldA = QStringLiteral("sCognomeRS");
        dialog.prTblAFieldB = QStringLiteral("sNome");
        dialog.prTblBName = QStringLiteral("tblCategorie");
        dialog.prTblBIndex = QStringLiteral("IDCategoria");
        dialog.prTblBFieldA = QStringLiteral("sDescrizione");
        dialog.fnInit();
        const QAbstractItemModel *model =
            dialog.findChild<QListView *>(QStringLiteral("lstMain"))->model();
        for (int row = 0; row < 20; ++row)
            benchmark::DoNotOptimize(model->index(row, 0).data());
        state.counters["rows"] = model->rowCount();
    }
    state.counters["peak_MB"] = memory.megabytes();
}

void BM_BareEveryKeyAndShownRows(benchmark::State &state)
{
    const PeakMemory memory;
    QSqlQuery keys =
        prepared(QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche ") + CustomerOrder);
    QSqlQuery shown = prepared(QStringLiteral("SELECT * FROM tblAnagrafiche ") + CustomerOrder +
                               QStringLiteral(" LIMIT 20"));
    for (auto _ : state) {
        state.counters["rows"] = double(readAll(state, keys));
        benchmark::DoNotOptimize(readAll(state, shown));
    }
    state.counters["peak_MB"] = memory.megabytes();
}

// The list of one category is sorted by SQLite at every opening (its index on the category
// holds no names): an index on the category and the names, as a schema could add, reads it in
// order instead. Run after the others, which measure the schema as it is.
void BM_CustomerListAppearsWithCategoryIndex(benchmark::State &state)
{
    QSqlQuery index(mdlDatabase::fnMainDatabase());
    BenchData::fnExecSetup(
        index, QStringLiteral("CREATE INDEX IF NOT EXISTS bench_category_names ON tblAnagrafiche "
                              "(IDCategoria, sCognomeRS_sort, sNome_sort)"));
    BM_SeatingDialogOpens(state);
}

// ---- What the look-up replaces -------------------------------------------------------------

void BM_ComboFilledRowByRow(benchmark::State &state)
{
    const PeakMemory memory;
    for (auto _ : state) {
        RecordSource source;
        RecordQuery query = customers();
        query.orderBy = mdlDatabase::fnOrderBy(People, Names);
        mdlDatabase::fnOpenRecordSource(source, query);
        QComboBox combo;
        mdlDatabase::fnFillList(&combo, source, QStringLiteral("IDAnagrafica"),
                                QStringLiteral("sCognomeRS&sNome"), SeatedCustomer, QString(),
                                QString(), QVariant(), true);
        state.counters["rows"] = combo.count();
    }
    state.counters["peak_MB"] = memory.megabytes();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    copyTree(QStringLiteral(ORMELLA_ASSETS_DIR), folder.path());
    BenchData::fnOpenProgramFolder(folder.path());
    fillRegistry();

    const auto add = [](const char *name, void (*function)(benchmark::State &)) {
        return benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond);
    };
    add("appear/look-up of 90,000 customers, the chosen one and its page shown",
        BM_CustomerListAppears);
    add("appear/bare keys in order and the first 20 rows", BM_BareCustomerKeysAndShownRows);
    add("appear/seating dialog opened: waiters, customers, the table's customer",
        BM_SeatingDialogOpens);
    add("type/\"ercoli 120\" typed, 10 key events on a list just opened", BM_TypeAheadToAName);
    add("type/bare index seek for each of the 10 prefixes", BM_BareSeekForEachLetter);
    add("key/a key chosen in a list just opened", BM_SelectKey);
    add("key/bare position of the key, counted in the order", BM_BarePositionOfKey);
    add("insert/multiple-selection dialog opened on 100,000 persons", BM_InsertDialogOpens);
    add("insert/bare keys of everyone in order and the first 20 rows", BM_BareEveryKeyAndShownRows);
    add("index/seating dialog opened, with an index on category and names",
        BM_CustomerListAppearsWithCategoryIndex);
    // Last: it takes the most memory.
    add("old/combo box filled row by row by fnFillList", BM_ComboFilledRowByRow)->Iterations(2);
    const int failed = BenchData::fnRunBenchmarks(&argc, argv);
    mdlDatabase::fnCloseMainDatabase();
    return failed;
}
