/*
 * Builds a PostgreSQL cluster in a temporary folder on the first call to instance. The cluster is
 * reachable only through a Unix socket in its sock subfolder, and the singleton's destructor stops
 * it with an immediate shutdown when the program exits. Every server command goes through run,
 * which under root wraps it in runuser as postgres. Statements reach the cluster through admin, a
 * short-lived connection to the postgres maintenance database. createDatabase builds each of the
 * two templates once with the program's builder and then clones it, so each test gets a fresh copy
 * named test_1, test_2 and so on.
 */
#include "testcluster.h"

#include "data/databasebuilder.h"
#include "data/serveraddress.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <memory>

#include <unistd.h>

namespace {

const QString BinFolder = QStringLiteral("/usr/lib/postgresql/15/bin/");
const QString User = QStringLiteral("ormella");

QString templateName(bool demo)
{
    return demo ? QStringLiteral("template_demo") : QStringLiteral("template_fixed");
}

} // namespace

bool TestCluster::fnWanted()
{
    return qEnvironmentVariable("ORMELLA_TEST_DATABASE") == QLatin1String("postgresql");
}

TestCluster &TestCluster::instance()
{
    // A static unique_ptr, so the destructor runs at exit and stops the server; only the first
    // call pays for initdb and the start.
    static std::unique_ptr<TestCluster> cluster(new TestCluster);
    return *cluster;
}

TestCluster::TestCluster()
{
    if (!m_dir.isValid())
        qFatal("no temporary folder for the test cluster");
    const QString data = m_dir.filePath(QStringLiteral("data"));
    QDir().mkpath(socketFolder());
    // This comes after the sock folder is made, so chown -R hands that folder over too.
    if (geteuid() == 0) {
        // The server runs as postgres: it must own its folders.
        if (QProcess::execute(
                QStringLiteral("/bin/chown"),
                {QStringLiteral("-R"), QStringLiteral("postgres:postgres"), m_dir.path()}) != 0)
            qFatal("cannot give the test cluster's folder to postgres");
    }
    QString output;
    // -A trust lets the ormella user connect without a password, and -N skips initdb's sync to
    // disk.
    if (!run(BinFolder + QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), User, QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("-N")},
             &output))
        qFatal("initdb failed: %s", qPrintable(output));
    // No TCP port at all; durability is not what these tests look at.
    const QString options = QStringLiteral("-k %1 -c listen_addresses= -c fsync=off "
                                           "-c synchronous_commit=off -c full_page_writes=off")
                                .arg(socketFolder());
    // -w makes pg_ctl wait until the server accepts connections, so the first admin call cannot
    // race its startup; the log goes to server.log in the temporary folder.
    if (!run(BinFolder + QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
              m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
              QStringLiteral("start")},
             &output))
        qFatal("pg_ctl start failed: %s", qPrintable(output));
    // A failed start never gets here because qFatal ends the program, so only a running server is
    // stopped by the destructor.
    m_started = true;
}

TestCluster::~TestCluster()
{
    // Immediate mode skips a clean shutdown; the data goes away with the temporary folder.
    if (m_started)
        run(BinFolder + QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

QString TestCluster::socketFolder() const
{
    return m_dir.filePath(QStringLiteral("sock"));
}

bool TestCluster::run(const QString &program, const QStringList &arguments, QString *output) const
{
    QProcess process;
    // Merged channels, so output holds stdout and stderr together for the qFatal messages.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (geteuid() == 0)
        process.start(QStringLiteral("/usr/sbin/runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                  QStringLiteral("--"), program} +
                          arguments);
    else
        process.start(program, arguments);
    // Two minutes at most. A timeout, a crash or a nonzero exit code all count as failure, and the
    // output is still read for the message.
    const bool done = process.waitForFinished(120000) &&
                      process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return done;
}

QString TestCluster::uri(const QString &database) const
{
    return QStringLiteral("postgresql://") + User + QLatin1Char('@') +
           QString::fromLatin1(QUrl::toPercentEncoding(socketFolder())) + QLatin1Char('/') +
           database;
}

bool TestCluster::admin(const QString &sql) const
{
    const QString name = QStringLiteral("test-cluster-admin");
    bool done = false;
    {
        // The connection lives in this inner scope so that no QSqlDatabase handle is left when
        // removeDatabase runs after it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        ServerAddress::fnParse(uri(QStringLiteral("postgres"))).applyTo(db, name);
        done = db.open();
        QSqlQuery query(db);
        if (done && !query.exec(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
            done = false;
        } else if (!done) {
            qWarning("test cluster: %s", qPrintable(db.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

QString TestCluster::createDatabase(bool demo)
{
    const QString source = templateName(demo);
    // Index 1 is the demo template and 0 the fixed one; the reference lets the flag be set below.
    bool &built = m_templates[demo ? 1 : 0];
    if (!built) {
        QString error;
        // The template is created empty and then filled by the builder through its own URI; any
        // failure ends the program with the builder's error text, which only the builder fills.
        if (!admin(QStringLiteral("CREATE DATABASE ") + source) ||
            !mdlDatabaseBuilder::fnCreateServerDatabase(ServerAddress::fnParse(uri(source)), demo,
                                                        &error))
            qFatal("cannot build the test cluster's template: %s", qPrintable(error));
        built = true;
    }
    // The counter only grows, so database names never repeat within one program.
    const QString name = QStringLiteral("test_%1").arg(++m_next);
    if (!admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, source)))
        qFatal("cannot create the test database %s", qPrintable(name));
    return uri(name);
}

QString TestCluster::createEmptyDatabase()
{
    const QString name = QStringLiteral("test_%1").arg(++m_next);
    // template0 gives a database without any of the program's tables.
    if (!admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name)))
        qFatal("cannot create the test database %s", qPrintable(name));
    return uri(name);
}

void TestCluster::dropDatabase(const QString &uri)
{
    // Only the database name is taken from the URI. WITH (FORCE) ends connections still open to
    // it, IF EXISTS makes an absent database no error, and admin's result is ignored.
    const QString name = ServerAddress::fnParse(uri).database;
    admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}
