#pragma once

#include <QList>
#include <QObject>

#include <optional>

class ImageButton;
class Money;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class Quantity;
class QVBoxLayout;
class QWidget;
class ScreenTexts;

// The lines of a record below its boxes (the rows of a set menu, of a fiscal document): a bold
// band with "Inserisci", "Proprietà" and "Rimuovi", and the list. The screen fills the list and
// answers the three buttons.
class RowListPanel : public QObject
{
    Q_OBJECT

public:
    // A column of the list: its language key, its width in pixels (0 hides it), and whether its
    // figures align to the right.
    struct Column
    {
        const char *key;
        int width;
        bool right;
    };

    // The band is named "lbl" + bandName; the list "lvwMain".
    RowListPanel(QWidget *screen, const QString &bandName, const QList<Column> &columns);

    // Puts the band and the list into the screen's layout from position index on.
    void insertInto(QVBoxLayout *outer, int index);
    // The band's text, the headings and widths, and the buttons' tips; stretchColumn takes the
    // free width.
    void applyTexts(const ScreenTexts &texts, const QString &bandKey, int stretchColumn);
    // "Inserisci" while the record is being edited; the other two only with a row to act on.
    void setButtonsEnabled(bool editing);

    QTreeWidget *list() const { return m_list; }

    // A line's quantity: shown in its column and kept there as the exact value, so that it is
    // never read back out of the text shown.
    static void fnSetQuantity(QTreeWidgetItem *line, int column, Quantity quantity);
    static Quantity fnQuantity(const QTreeWidgetItem *line, int column);
    // The total of a line of price x quantity, when it and the totals of the list's other lines
    // (every line but replaced) still add up to an amount the program holds; nullopt otherwise.
    static std::optional<Money> fnTotalThatFits(const QTreeWidget *list, int totalColumn,
                                                const QTreeWidgetItem *replaced, Money price,
                                                Quantity quantity);

signals:
    void inserisci();
    void proprieta();
    void rimuovi();

private:
    QList<Column> m_columns;
    QLabel *m_band = nullptr;
    QTreeWidget *m_list = nullptr;
    ImageButton *m_inserisci = nullptr;
    ImageButton *m_proprieta = nullptr;
    ImageButton *m_rimuovi = nullptr;
};
