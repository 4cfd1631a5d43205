#pragma once

#include <QObject>

class QDropEvent;
class QKeyEvent;
class QWidget;

// Puts the keystroke filter in front of every text box of the program: installed once on the
// application, it sees each key before the focused control does and delivers what
// cKeyValidator::fnValKey returns instead. Text dropped on a box passes the paste rule.
class KeyFilter : public QObject
{
    Q_OBJECT

public:
    explicit KeyFilter(QObject *parent = nullptr);

    // The code of a key press as the filter knows it: the character, or 3, 8, 13, 22, 24 for
    // copy, backspace, Enter, paste and cut; -1 for keys that type nothing (arrows, F1 ...).
    static int fnKeyCode(const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool filterKeyPress(QWidget *control, QKeyEvent *event);
    bool filterCommittedText(QWidget *control, QEvent *event);
    bool filterDrop(QWidget *control, QDropEvent *event);

    bool m_delivering = false;
};
