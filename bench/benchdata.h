#pragma once

#include "data/schema.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <functional>

// The generated restaurant the benchmarks measure on.
namespace BenchData {

// Makes folder the program folder: its settings and language texts loaded, its databases
// created empty. With ORMELLA_BENCH_SERVER set to the URI of an empty database of a
// PostgreSQL server, the main database is made there instead, as several terminals share it.
// Stops the program when they cannot be created.
void fnOpenProgramFolder(const QString &folder);

// The value of one field in the row numbered row (from 1).
using FieldValue = std::function<QVariant(int row)>;

// Inserts the rows 1 .. count into a table of the main database, in one transaction, with a
// value in every field: the given fields from their function, every other one made from the
// row number as the field's type and entry limit allow; then the sort keys of the text fields
// the program sorts by. So a row is as full as a real one and a read pays for every column.
// Stops the program when a row cannot be written.
void fnFillTable(const QString &table, int count, const QHash<QString, FieldValue> &given = {});

// The value made for a field that is not given: the row number for the key, otherwise a text,
// number, date or time of the field's type.
QVariant fnMadeValue(const TableDef &table, const FieldDef &field, int row);

// Reads every cell of a forward query's rows; the number of cells read.
qint64 fnReadEveryCell(QSqlQuery &query);

// What a record source reads when it opens on a table: the key of every row (in the order
// given, if any), then the first page of whole rows, done as two bare queries. The number of
// cells read; -1 (and the benchmark failed) when a query cannot run.
qint64 fnReadKeysAndFirstPage(benchmark::State &state, const QString &table,
                              const QString &keyField, const QString &orderBy = QString());

// A size of the generated data: the environment's ORMELLA_BENCH_<name> when it holds a positive
// number (so that a run can take ten years and more), otherwise the usual size.
int fnSize(const char *name, int usual);
// "100,000": a size as the benchmarks' names show it.
std::string fnSizeText(int size);

// Runs a bare partner's statement: the prepared one, or sql when given. When it cannot run
// (a failed prepare included) the benchmark fails with the database's message, so that no
// figure stands beside a bare query that did nothing. False on failure.
bool fnExecBare(benchmark::State &state, QSqlQuery &query, const QString &sql = QString());
// Runs a statement that prepares the data; stops the program when it cannot run.
void fnExecSetup(QSqlQuery &query, const QString &sql = QString());

// Runs the benchmarks chosen on the command line, each action beside its bare partner in the
// same group (the name up to its first '/'): the last one named "bare ..." before it, else the
// first after it, else the group's first. The ratio shows as the counter "x_bare" when the
// partner ran before, and in a list of every ratio at the end. 1 when a benchmark failed,
// otherwise 0: the benchmark program's exit code.
int fnRunBenchmarks(int *argc, char **argv);

} // namespace BenchData
