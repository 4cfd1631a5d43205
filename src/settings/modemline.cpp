/*
 * Holds at most one QSerialPort, which dial creates and hangUp closes and deletes. The destructor
 * and each new dial call hangUp, so an earlier call is always ended first.
 */
#include "modemline.h"

#include "appstate.h"
#include "mdlapi.h"

#include <QSerialPort>

ModemLine::ModemLine(QObject *parent)
    : QObject(parent)
{}

ModemLine::~ModemLine()
{
    hangUp();
}

void ModemLine::dial(const QString &number)
{
    const QString dialled = mdlAPI::fnDialString(number);
    if (dialled.trimmed().isEmpty())
        return;
    hangUp();
    m_port = new QSerialPort(AppState::instance().modemPort, this);
    // A port that fails to open is deleted at once, so isOpen stays false.
    if (!m_port->open(QIODevice::WriteOnly)) {
        hangUp();
        return;
    }
    const QByteArray command = "ATDT" + dialled.toLatin1() + '\r';
    // Waits up to 2 seconds only when the whole command was queued.
    if (m_port->write(command) == command.size())
        m_port->waitForBytesWritten(2000);
}

void ModemLine::hangUp()
{
    if (!m_port)
        return;
    m_port->close();
    delete m_port;
    m_port = nullptr;
}

bool ModemLine::isOpen() const
{
    return m_port && m_port->isOpen();
}
