#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

// The title band at the top of a screen: its icon "imgIcona" beside its bold title
// "lblFrmTitle". Dialogs show it on a grey band; child screens show it plain and larger.
class TitleBand : public QFrame
{
    Q_OBJECT

public:
    enum class Kind { Dialog, Screen };

    explicit TitleBand(QWidget *parent, Kind kind = Kind::Dialog);

    QLabel *icon() const { return m_icon; }
    QLabel *title() const { return m_title; }
    // Puts a widget at the band's right end.
    void addTrailing(QWidget *widget);

private:
    QHBoxLayout *m_layout;
    QLabel *m_icon;
    QLabel *m_title;
};
