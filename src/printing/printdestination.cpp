/*
 * Parses a destination text into a kind, a name and a port; fnIsValid rejects only the network
 * addresses whose host or port did not parse.
 */
#include "printdestination.h"

#include <QUrl>

namespace {

const QString NetworkScheme = QStringLiteral("tcp://");

bool isNetwork(const QString &text)
{
    return text.startsWith(NetworkScheme, Qt::CaseInsensitive);
}

} // namespace

PrintDestination PrintDestination::fnParse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (trimmed.compare(PdfText, Qt::CaseInsensitive) == 0)
        return {Kind::Pdf, QString(), 0};
    if (!isNetwork(trimmed))
        return {Kind::System, trimmed, 0};
    const QUrl url(trimmed, QUrl::StrictMode);
    const int port = url.port(DefaultPort);
    if (!url.isValid() || url.host().isEmpty() || port < 1 || port > 65535)
        return {Kind::Network, QString(), 0};
    return {Kind::Network, url.host(), quint16(port)};
}

bool PrintDestination::fnIsValid(const QString &text)
{
    const PrintDestination destination = fnParse(text);
    return destination.kind != Kind::Network || !destination.name.isEmpty();
}
