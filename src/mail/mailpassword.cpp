/*
 * Stores, reads and deletes the mail password in the system keyring under one service name, each
 * entry keyed by fnEntry's text. Each call builds a keychain job on the stack and hands it to
 * finish, which runs the job in a local event loop, so the caller waits until the keyring answers
 * or the wait runs out.
 */
#include "mailpassword.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace mdlMailPassword {

namespace {

const QString Service = QStringLiteral("Ormella3");
// A keyring that does not answer in this time counts as missing.
constexpr int KeyringWaitMs = 15000;

// Runs the job to its end; its error, with the reason in error.
QKeychain::Error finish(QKeychain::Job &job, QString &error)
{
    // The job lives on the caller's stack, so it must not delete itself when it ends.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(KeyringWaitMs, &loop, &QEventLoop::quit);
    job.start();
    // A job that finishes inside start() has already set done, and exec() would otherwise wait out
    // the whole timeout.
    if (!done)
        loop.exec();
    if (!done) {
        error = QStringLiteral("timeout");
        return QKeychain::OtherError;
    }
    if (job.error() != QKeychain::NoError)
        error = job.errorString();
    return job.error();
}

} // namespace

QString fnEntry(const QString &user, const QString &server)
{
    return QStringLiteral("smtp:") + user + QLatin1Char('@') + server;
}

bool fnStore(const QString &entry, const QString &password, QString &error)
{
    QKeychain::WritePasswordJob job(Service);
    job.setKey(entry);
    job.setTextData(password);
    return finish(job, error) == QKeychain::NoError;
}

bool fnRead(const QString &entry, QString &password, QString &error)
{
    QKeychain::ReadPasswordJob job(Service);
    job.setKey(entry);
    if (finish(job, error) != QKeychain::NoError)
        return false;
    password = job.textData();
    return true;
}

bool fnForget(const QString &entry, QString &error)
{
    QKeychain::DeletePasswordJob job(Service);
    job.setKey(entry);
    const QKeychain::Error result = finish(job, error);
    // An entry that is not there counts as deleted.
    return result == QKeychain::NoError || result == QKeychain::EntryNotFound;
}

} // namespace mdlMailPassword
