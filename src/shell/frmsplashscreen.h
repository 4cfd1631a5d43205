#pragma once

#include <QWidget>

// The picture shown for a moment while the program starts.
class frmSplashScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ShowMilliseconds = 1500;

    explicit frmSplashScreen(QWidget *parent = nullptr);

    // Shows the splash, keeps it painted for the given time, then closes it.
    void fnShowFor(int milliseconds);
};
