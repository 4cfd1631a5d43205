#pragma once

#include <QElapsedTimer>
#include <QWidget>

// The picture shown while the program starts: from when start-up begins its work until the
// main window is up, and at least long enough to be read.
class frmSplashScreen : public QWidget
{
    Q_OBJECT

public:
    // How long the splash stays at least, start-up's work included.
    static constexpr int ReadingMilliseconds = 1500;

    explicit frmSplashScreen(QWidget *parent = nullptr);

    // Shows the splash and lets it paint; start-up goes on while it shows.
    void fnShowWhileStarting();
    // Start-up is done: closes the splash at once when it has been shown for the given time,
    // otherwise as soon as it has, without holding anything up meanwhile.
    void fnStartUpDone(int readingMilliseconds = ReadingMilliseconds);

private:
    QElapsedTimer m_shown;
};
