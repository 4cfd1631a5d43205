#pragma once

#include "data/recordsource.h"
#include "settings/screen.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>

class ImageButton;
class QLabel;
class QToolButton;
class QVBoxLayout;
class frmSala;

// The narrow panel at the left of the main window: the four room buttons of the floor plan and
// the state of one table (normally the one selected on the floor plan): who sits there, how
// many covers and since when, its situation and waiter, and the pending reservation.
class frmLeft : public QWidget, public Screen
{
    Q_OBJECT
    Q_PROPERTY(qint64 Tavolo READ tavolo WRITE setTavolo)

public:
    // The value labels, occupancy block first.
    static const QStringList &fieldNames();

    explicit frmLeft(QWidget *parent = nullptr);

    // Language texts and theme pictures.
    void fnInit(const QVariant &argument = QVariant()) override;

    // Shows the table with that IDTavolo; 0 or a table that does not exist empties the panel.
    void setTavolo(qint64 idTavolo);
    qint64 tavolo() const { return m_tavolo; }

    // The floor plan the room buttons switch and the title bars bring to the front.
    void fnSetSala(frmSala *sala);
    frmSala *sala() const { return m_sala; }

    // Shows room 0..3 as the pressed room button, without switching the floor plan.
    void fnCheckRoom(int room);

    // A value label by name ("lblOFldCliente" ...).
    QLabel *field(const QString &name) const { return m_fields.value(name); }
    // A button of the table's operations by name ("Sposta", "Unisci", "Preconto", "Dividi");
    // the floor plan enables them for the selected table.
    ImageButton *button(const QString &name) const { return m_buttons.value(name); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildTableButtons(QVBoxLayout *outer);
    QLabel *addTitleBar(const QString &name);
    QLabel *addCaption(const QString &name);
    QLabel *addField(const QString &name);
    void applyLanguage();
    void loadGraphics();
    void loadLegend();
    void setField(const QString &name, const QString &text);
    void showFloorPlan();

    RecordSource dcMain;
    qint64 m_tavolo = 0;
    QPointer<frmSala> m_sala;
    QPixmap m_background;
    QPixmap m_scaledBackground;
    QString m_tableTitle;
    QLabel *m_title = nullptr;
    QLabel *m_subTitle = nullptr;
    std::array<QToolButton *, 4> m_roomButtons{};
    QHash<QString, QLabel *> m_captions;
    QHash<QString, QLabel *> m_fields;
    QHash<QString, ImageButton *> m_buttons;
    // The colour of each situation on the floor plan, with its name.
    QWidget *m_legend = nullptr;
    std::array<QLabel *, 7> m_legendIcons{};
    std::array<QLabel *, 7> m_legendNames{};
};
