#include "serveraddress.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

// A value as libpq's "key=value" words want it: quoted, with ' and \ escaped.
QString quotedOption(const QString &value)
{
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: a'b becomes 'a\'b'.
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString decoded(const QString &text)
{
    // "%2Ftmp%2Fsock" becomes "/tmp/sock".
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// "user[:password]@host[:port]": the password is left unread.
void readAuthority(const QString &authority, ServerAddress &address)
{
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        address.user = decoded(authority.left(at).section(QLatin1Char(':'), 0, 0));
    // With no '@', at is -1 and mid(0) keeps the whole authority as host and port.
    QString hostPort = authority.mid(at + 1);
    const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
    // A text ending in ']' is a bracketed IPv6 host with no port: "[::1]:5433" gives port 5433,
    // "[::1]" keeps its colons. A port that is no number reads as 0, libpq's default.
    if (colon >= 0 && !hostPort.endsWith(QLatin1Char(']'))) {
        address.port = hostPort.mid(colon + 1).toInt();
        hostPort = hostPort.left(colon);
    }
    // Brackets come off only after the port is cut, so the ']' test above still sees them.
    if (hostPort.startsWith(QLatin1Char('[')) && hostPort.endsWith(QLatin1Char(']')))
        hostPort = hostPort.mid(1, hostPort.size() - 2);
    // Decoding after the splits lets an encoded '/' or ':' in a socket folder pass the splitting
    // untouched.
    address.host = decoded(hostPort);
}

void readQuery(const QString &query, ServerAddress &address)
{
    QStringList options;
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString key = decoded(pair.section(QLatin1Char('='), 0, 0));
        // Everything after the first '=' is the value, so values may hold '='; a key without '='
        // gets an empty value.
        const QString value = decoded(pair.section(QLatin1Char('='), 1));
        if (key == QLatin1String("host"))
            address.host = value;
        else if (key == QLatin1String("port"))
            address.port = value.toInt();
        else if (key == QLatin1String("user"))
            address.user = value;
        else if (key == QLatin1String("dbname"))
            address.database = value;
        else if (key != QLatin1String("password"))
            options << key + QLatin1Char('=') + quotedOption(value);
    }
    // "sslmode=require&connect_timeout=5" gives "sslmode='require';connect_timeout='5'", joined
    // with the ';' applyTo also uses.
    address.options = options.join(QLatin1Char(';'));
}

} // namespace

QString ServerAddress::displayName() const
{
    QString where = host.isEmpty() ? QStringLiteral("localhost") : host;
    // Port 0 means unset and is not shown: "localhost/ormella".
    if (port != 0)
        where += QLatin1Char(':') + QString::number(port);
    return where + QLatin1Char('/') + database;
}

void ServerAddress::applyTo(QSqlDatabase &db, const QString &terminalName) const
{
    db.setHostName(host);
    if (port != 0)
        db.setPort(port);
    db.setDatabaseName(database);
    db.setUserName(user);
    // application_name always comes first, and the URI's own options follow it.
    QString connectOptions = QStringLiteral("application_name=") + quotedOption(terminalName);
    if (!options.isEmpty())
        connectOptions += QLatin1Char(';') + options;
    db.setConnectOptions(connectOptions);
}

ServerAddress ServerAddress::fnParse(const QString &uri)
{
    ServerAddress address;
    QString rest = uri.trimmed();
    bool known = false;
    for (const QString &scheme : {QStringLiteral("postgresql://"), QStringLiteral("postgres://")}) {
        // The first matching scheme is stripped, ignoring case; any other text returns an empty,
        // invalid address.
        if (rest.startsWith(scheme, Qt::CaseInsensitive)) {
            rest = rest.mid(scheme.size());
            known = true;
            break;
        }
    }
    if (!known)
        return {};
    // The query is cut off before the '/' search, so a '/' in an option cannot move the database
    // name.
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    const QString query = question >= 0 ? rest.mid(question + 1) : QString();
    rest = rest.left(question >= 0 ? question : rest.size());
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    // "host/" or no '/' leaves the database empty, and the address stays invalid unless the query
    // names a dbname.
    readAuthority(rest.left(slash >= 0 ? slash : rest.size()), address);
    if (slash >= 0)
        address.database = decoded(rest.mid(slash + 1));
    readQuery(query, address);
    return address;
}
