/*
 * Builds the case- and accent-blind sort key and installs it in a SQLite connection reached
 * through the Qt driver's native handle, with a matching collation and Unicode-aware LOWER and
 * UPPER. Each SQL callback turns SQLite's UTF-8 value into a QString, applies the Qt text rules
 * and hands UTF-8 back, so the order inside queries matches fnSortKey.
 */
#include "textrules.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace mdlTextRules {

namespace {

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

QString textOf(sqlite3_value *value)
{
    // sqlite3_value_text is called before sqlite3_value_bytes so that the byte count refers to the
    // UTF-8 form just produced.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when this function
    // returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

template <bool Upper> void changeCase(sqlite3_context *context, int, sqlite3_value **arguments)
{
    // NULL stays NULL, as with SQLite's own LOWER and UPPER.
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString value = textOf(arguments[0]);
    resultText(context, Upper ? value.toUpper() : value.toLower());
}

void sortKey(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, fnSortKey(textOf(arguments[0])));
}

// Equal sort keys fall back to the text itself, so that the order is always the same.
int compareText(void *, int leftSize, const void *left, int rightSize, const void *right)
{
    const QString a = QString::fromUtf8(static_cast<const char *>(left), leftSize);
    const QString b = QString::fromUtf8(static_cast<const char *>(right), rightSize);
    const int byKey = fnSortKey(a).compare(fnSortKey(b));
    return byKey != 0 ? byKey : a.compare(b);
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Only the SQLite driver reports a handle typed sqlite3*; any other driver yields null, and
    // nothing is registered.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

QString fnSortKey(const QString &text)
{
    // ASCII text has no accents to strip, so lowering alone gives the same key as the full path,
    // at less cost.
    if (isAscii(text))
        return text.toLower();
    // Compatibility decomposition splits "È" into "E" plus a combining grave, which the loop drops
    // as a non-spacing mark: "Èrcoli" becomes "Ercoli", then "ercoli" once case is folded.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            key += c;
    }
    return key.toCaseFolded();
}

void fnRegister(const QSqlDatabase &db)
{
    sqlite3 *sqlite = handleOf(db);
    if (!sqlite)
        return;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(sqlite, "lower", 1, flags, nullptr, &changeCase<false>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(sqlite, "upper", 1, flags, nullptr, &changeCase<true>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(sqlite, SortKeyFunction.toLatin1().constData(), 1, flags, nullptr,
                               &sortKey, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(sqlite, CollationName.toLatin1().constData(), SQLITE_UTF8, nullptr,
                                &compareText, nullptr);
}

} // namespace mdlTextRules
