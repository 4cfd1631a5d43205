/*
 * Records database failures per thread and writes the program's database log. fnNoteFailure
 * classifies a QSqlError through the dialect and stores kind and text in thread-local variables,
 * which fnLastFailure, fnLastFailureText and fnLastError read back. It also logs a warning under
 * lcOrmellaDatabase. fnInstallLog puts logHandler before the previous message handler. That
 * category's messages are appended to a size-rotated file beside the database, and every message
 * is passed on to the previous handler when there is one.
 */
#include "databaseerror.h"

#include "sqldialect.h"

#include "settings/appstate.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

Q_LOGGING_CATEGORY(lcOrmellaDatabase, "ormella.database")

namespace mdlDatabase {

namespace {

// Thread-local, so each thread reads only its own last failure and fnClearFailure resets only the
// calling thread's.
thread_local ErrorKind lastFailure = ErrorKind::None;
thread_local QString lastFailureText;

QtMessageHandler previousHandler = nullptr;

qint64 logMaxBytes = LogMaxBytes;
int logFilesKept = LogFilesKept;

// "<log>.1" ... the old files of the log, newest first.
QString oldLogPath(const QString &path, int age)
{
    return path + QLatin1Char('.') + QString::number(age);
}

// A log that has reached its size becomes the newest old file; the oldest one beyond the kept
// number goes. A rename that fails leaves the log growing rather than losing lines.
void rotateIfFull(const QString &path)
{
    // A missing log has size 0 and is never rotated.
    if (QFileInfo(path).size() < logMaxBytes)
        return;
    // With 3 files kept: log.3 goes, log.2 becomes log.3, log.1 becomes log.2, and the log becomes
    // log.1; with 0 kept the full log is deleted.
    QFile::remove(oldLogPath(path, logFilesKept));
    for (int age = logFilesKept - 1; age >= 1; --age) {
        if (QFile::exists(oldLogPath(path, age)))
            QFile::rename(oldLogPath(path, age), oldLogPath(path, age + 1));
    }
    if (logFilesKept > 0)
        QFile::rename(path, oldLogPath(path, 1));
    else
        QFile::remove(path);
}

void appendToLog(QtMsgType type, const QString &message)
{
    // Serialises rotation and appends across threads, so lines from two threads are not
    // interleaved and one rotation is not run twice.
    static QMutex mutex;
    const QMutexLocker locker(&mutex);
    // Recomputed each call from the current database path, so the log follows the database the
    // program is using.
    const QString path = fnLogFilePath();
    rotateIfFull(path);
    QFile log(path);
    // A folder that cannot be written loses the line; stderr still has it.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    // Debug and info messages are both written as "info".
    const char *level = type == QtCriticalMsg || type == QtFatalMsg ? "error"
                        : type == QtWarningMsg                      ? "warning"
                                                                    : "info";
    log.write(QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8() + ' ' + level + ' ' +
              message.toUtf8() + '\n');
}

void logHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Categories are matched by name, so only lcOrmellaDatabase's messages reach the file.
    if (context.category && qstrcmp(context.category, lcOrmellaDatabase().categoryName()) == 0)
        appendToLog(type, message);
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

ErrorKind fnErrorKind(const QSqlError &error)
{
    if (!error.isValid())
        return ErrorKind::None;
    return mdlSqlDialect::fnForError(error).errorKind(error);
}

QString fnErrorMessage(ErrorKind kind)
{
    const ScreenTexts texts(QStringLiteral("mdlDatabase"));
    switch (kind) {
    case ErrorKind::Busy:
        return texts.text(QStringLiteral("Occupato"));
    case ErrorKind::Changed:
        return texts.text(QStringLiteral("Modificato"));
    case ErrorKind::Constraint:
        return texts.text(QStringLiteral("Vincolo"));
    case ErrorKind::DiskFull:
        return texts.text(QStringLiteral("Disco Pieno"));
    case ErrorKind::ReadOnly:
        return texts.text(QStringLiteral("Sola Lettura"));
    case ErrorKind::Other:
        // The generic message adds the log's path, where the details were written.
        return texts.text(QStringLiteral("Errore")) + QLatin1Char('\n') + fnLogFilePath();
    case ErrorKind::None:
        break;
    }
    // None falls through to the general failure message.
    return mdlLanguage::fnMessage(QStringLiteral("Non Riuscita"));
}

ErrorKind fnNoteFailure(const QSqlError &error, const QString &what)
{
    lastFailure = fnErrorKind(error);
    // Even an invalid QSqlError is recorded as Other, so callers still see that something failed.
    if (lastFailure == ErrorKind::None)
        lastFailure = ErrorKind::Other;
    // The database's own words; the driver's ("Unable to fetch row") only when it has none.
    lastFailureText = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    qCWarning(lcOrmellaDatabase).noquote()
        << what << "failed - code" << error.nativeErrorCode() << '-' << error.text();
    return lastFailure;
}

ErrorKind fnLastFailure()
{
    return lastFailure;
}

QString fnLastFailureText()
{
    return lastFailureText;
}

DatabaseError fnLastError()
{
    return {lastFailure, lastFailureText};
}

void fnClearFailure()
{
    lastFailure = ErrorKind::None;
    lastFailureText.clear();
}

QString fnLogFilePath()
{
    const QFileInfo database(AppState::instance().databasePath);
    // "/data/ormella.db" gives "/data/ormella.log"; completeBaseName drops only the last suffix,
    // so "a.b.db" gives "a.b.log".
    return database.absoluteDir().filePath(database.completeBaseName() + QStringLiteral(".log"));
}

void fnSetLogLimits(qint64 maxBytes, int filesKept)
{
    logMaxBytes = maxBytes;
    logFilesKept = filesKept;
}

void fnInstallLog()
{
    static bool installed = false;
    // A second call returns early, so logHandler is never chained to itself.
    if (installed)
        return;
    installed = true;
    previousHandler = qInstallMessageHandler(logHandler);
}

} // namespace mdlDatabase
