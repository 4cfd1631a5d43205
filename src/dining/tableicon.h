#pragma once

#include <QLabel>

// One table on the floor plan: the picture of its type and situation, at the picture's natural
// size, with the number label centred on it. The table's IDTavolo is kept in the "Tag" property
// as text, the only link between an icon and its record.
class TableIcon : public QLabel
{
    Q_OBJECT

public:
    // The size of an icon whose picture is missing, so that it can still be clicked.
    static constexpr QSize DefaultSize{64, 64};

    TableIcon(int index, int room, QWidget *roomView);

    int index() const { return m_index; }
    int room() const { return m_room; }

    qint64 tableId() const { return m_tableId; }
    void setTableId(qint64 idTavolo);

    // Shows the picture of the file (none when missing) at its natural size.
    void setPicture(const QPixmap &picture);

    QLabel *numberLabel() const { return m_label; }
    void setNumberLabel(QLabel *label);
    // The number as shown; 0 when the label shows none.
    int number() const;
    void setNumber(int number);

    // Moves the icon and centres its label on it again.
    void moveTo(const QPoint &topLeft);
    // Label left = icon left + (icon width - label width) / 2, the same for the top.
    void centreLabel();
    // Brings icon and label in front of the other tables.
    void bringToFront();

    // Marks the table whose kitchen ticket did not print, with the text on a red band across
    // the foot of the icon; an empty text takes the mark away.
    void setUnprinted(const QString &text);
    bool isUnprinted() const { return m_unprinted != nullptr; }

protected:
    bool event(QEvent *event) override;

private:
    int m_index;
    int m_room;
    qint64 m_tableId = 0;
    QLabel *m_label = nullptr;
    QLabel *m_unprinted = nullptr;
};
