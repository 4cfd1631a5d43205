#pragma once

#include <QObject>
#include <QString>

class QSerialPort;

// The telephone line through the modem of the settings (AppState::modemPort). A dial opens the
// port, sends "ATDT" + the number + a carriage return and keeps the port open, since closing it
// hangs the call up; the next dial closes the previous line first, and the line is closed with
// its owner. Every failure (no port, port busy) is silent and never waits for the call.
class ModemLine : public QObject
{
    Q_OBJECT

public:
    explicit ModemLine(QObject *parent = nullptr);
    ~ModemLine() override;

    // An empty number, or one with nothing left to dial, does nothing.
    void dial(const QString &number);
    void hangUp();
    bool isOpen() const;

private:
    QSerialPort *m_port = nullptr;
};
