#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A pseudo-terminal that plays the modem: socat makes the device, whatever the program writes
// to it lands in a file the test reads back. Stops socat when it goes.
class FakeModem
{
public:
    FakeModem();
    ~FakeModem();

    // False when socat is missing or the device did not appear (the test should skip or fail).
    bool start();
    static bool available();

    QString device() const; // the path the program opens (a link to the pseudo-terminal)
    QByteArray received() const;

private:
    QTemporaryDir m_dir;
    QProcess m_peer;
};
