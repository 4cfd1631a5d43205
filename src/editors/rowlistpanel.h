#pragma once

#include <QList>
#include <QObject>

class ImageButton;
class QAbstractItemModel;
class QLabel;
class QTreeView;
class QVBoxLayout;
class QWidget;
class ScreenTexts;

// The lines of a record below its boxes (the rows of a set menu, of a fiscal document): a bold
// band with "Inserisci", "Proprietà" and "Rimuovi", and the list over the screen's model of its
// lines. The screen fills the model and answers the three buttons.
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

    // The band is named "lbl" + bandName; the list "lvwMain", showing model (one column each).
    RowListPanel(QWidget *screen, const QString &bandName, const QList<Column> &columns,
                 QAbstractItemModel *model);

    // Puts the band and the list into the screen's layout from position index on.
    void insertInto(QVBoxLayout *outer, int index);
    // The band's text, the headings and widths, and the buttons' tips; stretchColumn takes the
    // free width.
    void applyTexts(const ScreenTexts &texts, const QString &bandKey, int stretchColumn);
    // "Inserisci" while the record is being edited; the other two only with a row to act on.
    void setButtonsEnabled(bool editing);

    QTreeView *list() const { return m_list; }
    // The row of the current line; -1 when no line is current.
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    void inserisci();
    void proprieta();
    void rimuovi();

private:
    QList<Column> m_columns;
    QLabel *m_band = nullptr;
    QTreeView *m_list = nullptr;
    ImageButton *m_inserisci = nullptr;
    ImageButton *m_proprieta = nullptr;
    ImageButton *m_rimuovi = nullptr;
};
