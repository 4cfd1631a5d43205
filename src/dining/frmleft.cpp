/*
 * Builds the floor plan's side panel. It holds a title bar, one checkable picture button per room
 * and a sub-title. Below them are two blocks of caption and value labels for the selected table's
 * occupation and reservation, four operation buttons and a legend of table situations. The buttons
 * and title bars forward to the frmSala given by fnSetSala, and do nothing while none is set.
 * setTavolo fills the values from the table's record, and a change listener repeats it. The
 * constructor only builds widgets; fnInit loads texts, pictures and the legend.
 */
#include "frmleft.h"

#include "data/changenotifier.h"
#include "editors/mdlide.h"
#include "frmsala.h"
#include "mdltavoli.h"
#include "settings/imagebutton.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"
#include "tablemoves.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The label rules match the titleBar, caption and value properties that addTitleBar, addCaption
// and addField set; a property renamed there must be renamed here.
const QString PanelStyle = QStringLiteral(
    "QLabel[titleBar=\"true\"] { background: #6b625c; color: white; font-weight: bold;"
    " padding: 4px 6px; border-radius: 3px; }"
    "QLabel[titleBar=\"true\"]:hover { background: #801e2e; }"
    "QLabel[caption=\"true\"] { color: #7a6f66; }"
    "QLabel[value=\"true\"] { color: #342e2b; font-weight: bold; }"
    "QToolButton { border: 2px solid transparent; border-radius: 4px; padding: 1px;"
    " background: transparent; }"
    "QToolButton:hover { border-color: #c4922c; }"
    "QToolButton:checked { border-color: #801e2e; background: rgba(128, 30, 46, 40); }"
    "QFrame#linSeparatore, QFrame#linLegenda { color: #c9bba6; }");

// The caption labels of the two blocks, each with its text key.
struct CaptionDef
{
    // Object name of the value label; its caption label's name is derived from it by dropping
    // "Fld".
    const char *name;
    const char *key;
};

// The panel's fixed width; setField also elides values to this width less 16 pixels.
constexpr int PanelWidth = 212;

} // namespace

// Every value label's name, used by setTavolo to blank all values when no table is shown; it must
// list the same names the blocks in buildLayout create.
const QStringList &frmLeft::fieldNames()
{
    static const QStringList names = {
        QStringLiteral("lblOFldCliente"),     QStringLiteral("lblOFldCoperti"),
        QStringLiteral("lblOFldDisponibili"), QStringLiteral("lblOFldDalle"),
        QStringLiteral("lblOFldSituazione"),  QStringLiteral("lblOFldCameriere"),
        QStringLiteral("lblPFldCliente"),     QStringLiteral("lblPFldCoperti"),
        QStringLiteral("lblPFldDisponibili"), QStringLiteral("lblPFldData"),
        QStringLiteral("lblPFldDalle"),       QStringLiteral("lblPFldAlle")};
    return names;
}

frmLeft::frmLeft(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLeft"));
    setFixedWidth(PanelWidth);
    setMinimumHeight(483);
    setStyleSheet(PanelStyle);
    // The listener is added after the layout, because it calls setTavolo, which writes to the
    // labels built there.
    buildLayout();
    // The table shown changed (here or at another terminal), or the name of someone sitting
    // there: shown again as it is now.
    ChangeNotifier::fnListen(this, [this](const ChangeList &changes) {
        // Table changes count only for the shown table, while any registry change rereads it,
        // since the names shown come from tblAnagrafiche. Nothing is reread while no table is
        // shown.
        if (m_tavolo != 0 && (fnConcerns(changes, QStringLiteral("tblTavoli"), m_tavolo) ||
                              fnConcerns(changes, QStringLiteral("tblAnagrafiche"))))
            setTavolo(m_tavolo);
    });
}

QLabel *frmLeft::addTitleBar(const QString &name)
{
    auto *bar = new QLabel(this);
    bar->setObjectName(name);
    // The titleBar property picks the title look from PanelStyle.
    bar->setProperty("titleBar", true);
    bar->setAlignment(Qt::AlignCenter);
    bar->setCursor(Qt::PointingHandCursor);
    bar->setProperty(mdlGraphic::LinkPointerProperty, true);
    // eventFilter turns a left click on either title bar into bringing up the floor plan.
    bar->installEventFilter(this);
    return bar;
}

QLabel *frmLeft::addCaption(const QString &name)
{
    auto *caption = new QLabel(this);
    caption->setObjectName(name);
    caption->setProperty("caption", true);
    // Captions are kept by name so applyLanguage can set their texts later.
    m_captions.insert(name, caption);
    return caption;
}

QLabel *frmLeft::addField(const QString &name)
{
    // A dash is shown until setTavolo writes the value.
    auto *value = new QLabel(QStringLiteral("-"), this);
    value->setObjectName(name);
    value->setProperty("value", true);
    value->setTextInteractionFlags(Qt::NoTextInteraction);
    value->setMinimumWidth(0);
    // Values are kept by name for setField.
    m_fields.insert(name, value);
    return value;
}

void frmLeft::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(6);

    m_title = addTitleBar(QStringLiteral("lblFrmTitle"));
    outer->addWidget(m_title);

    auto *rooms = new QGridLayout;
    rooms->setSpacing(4);
    auto *group = new QButtonGroup(this);
    // The buttons share an exclusive group, keyed by room index, so checking one unchecks the
    // rest. Two sit per grid row: room 3 goes to row 1, column 1.
    for (int room = 0; room < mdlTavoli::RoomCount; ++room) {
        auto *button = new QToolButton(this);
        // Room 0 is optSalaA, room 1 optSalaB, and so on.
        button->setObjectName(QStringLiteral("optSala") + QChar(u'A' + room));
        button->setCheckable(true);
        button->setIconSize(QSize(96, 30));
        button->setFixedSize(97, 36);
        button->setCursor(Qt::PointingHandCursor);
        // The keyboard stays with the floor plan, whose keys work on the selected table.
        button->setFocusPolicy(Qt::NoFocus);
        group->addButton(button, room);
        rooms->addWidget(button, room / 2, room % 2);
        m_roomButtons[room] = button;
        // A click asks the floor plan to show that room; fnCheckRoom sets the check from the other
        // direction.
        connect(button, &QToolButton::clicked, this, [this, room] {
            if (m_sala)
                m_sala->fnShowSala(room);
        });
    }
    // Room A starts checked, before any floor plan is attached.
    m_roomButtons[0]->setChecked(true);
    outer->addLayout(rooms);

    m_subTitle = addTitleBar(QStringLiteral("lblSubTavolo"));
    outer->addSpacing(4);
    outer->addWidget(m_subTitle);

    // Each block: captions over their bold values.
    const auto block = [this, outer](const QList<QList<CaptionDef>> &rows) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(0);
        int line = 0;
        for (const QList<CaptionDef> &row : rows) {
            // A row with a single item spans three columns: lblOFldCliente takes the whole width,
            // while Coperti, Disponibili and Dalle share one row.
            const int span = row.size() == 1 ? 3 : 1;
            for (int c = 0; c < row.size(); ++c) {
                const QString field = QString::fromLatin1(row.at(c).name);
                QString caption = field;
                // Caption names drop "Fld": lblOFldCoperti gets the caption lblOCoperti, the name
                // applyLanguage looks up.
                caption.remove(QStringLiteral("Fld"));
                grid->addWidget(addCaption(caption), line, c, 1, span);
                grid->addWidget(addField(field), line + 1, c, 1, span);
            }
            // Value rows keep at least 22 pixels, so an empty value does not collapse its line.
            grid->setRowMinimumHeight(line + 1, 22);
            line += 2;
        }
        // Three equal columns, the most any row uses.
        for (int c = 0; c < 3; ++c)
            grid->setColumnStretch(c, 1);
        outer->addLayout(grid);
    };
    block({{{"lblOFldCliente", "Occupato"}},
           {{"lblOFldCoperti", "Coperti"},
            {"lblOFldDisponibili", "Disponibili"},
            {"lblOFldDalle", "Dalle"}},
           {{"lblOFldSituazione", "Situazione"}},
           {{"lblOFldCameriere", "Cameriere"}}});

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("linSeparatore"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    outer->addWidget(line);

    block({{{"lblPFldCliente", "Prenotato"}},
           {{"lblPFldCoperti", "Coperti"}, {"lblPFldDisponibili", "Disponibili"}},
           {{"lblPFldData", "Data"}, {"lblPFldDalle", "Dalle"}, {"lblPFldAlle", "Alle"}}});

    buildTableButtons(outer);

    // The legend takes what room is left at the bottom; where there is too little for all of
    // it, it is left out rather than clipped.
    m_legend = new QWidget(this);
    m_legend->setObjectName(QStringLiteral("fraLegenda"));
    // An ignored vertical size lets the outer layout give the legend less than its hint;
    // eventFilter then hides what does not fit.
    m_legend->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_legend->installEventFilter(this);
    auto *legend = new QGridLayout(m_legend);
    // With no size constraint the legend's layout does not impose its minimum size on the panel.
    legend->setSizeConstraint(QLayout::SetNoConstraint);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setHorizontalSpacing(6);
    legend->setVerticalSpacing(1);
    auto *legendLine = new QFrame(m_legend);
    legendLine->setObjectName(QStringLiteral("linLegenda"));
    legendLine->setFrameShape(QFrame::HLine);
    legendLine->setFrameShadow(QFrame::Plain);
    // The empty stretching row 0 pushes the separator and the entries to the legend's bottom.
    legend->setRowStretch(0, 1);
    legend->addWidget(legendLine, 1, 0, 1, 2);
    // One icon and one name per situation, starting at grid row 2, below the stretch row and the
    // separator.
    for (int situation = 0; situation < int(m_legendIcons.size()); ++situation) {
        auto *icon = new QLabel(m_legend);
        icon->setObjectName(QStringLiteral("imgLegenda") + QString::number(situation));
        icon->setFixedSize(18, 18);
        auto *name = new QLabel(m_legend);
        name->setObjectName(QStringLiteral("lblLegenda") + QString::number(situation));
        name->setProperty("caption", true);
        legend->addWidget(icon, situation + 2, 0);
        legend->addWidget(name, situation + 2, 1);
        m_legendIcons[situation] = icon;
        m_legendNames[situation] = name;
    }
    legend->setColumnStretch(1, 1);
    // Stretch 1 hands the legend all height left over.
    outer->addWidget(m_legend, 1);
}

void frmLeft::buildTableButtons(QVBoxLayout *outer)
{
    // The operations on the selected table's party; their faces are borrowed from the theme's
    // pictures of like meaning, the caption names them.
    struct ButtonDef
    {
        const char *name;
        const char *picture;
        // Null for Preconto, which needs the keyboard modifiers and is therefore called on its
        // own.
        void (frmSala::*action)();
    };
    static const ButtonDef defs[] = {
        {"Sposta", "Successivo", &frmSala::fnSposta},
        {"Unisci", "Inserisci", &frmSala::fnUnisci},
        {"Preconto", "Stampa", nullptr},
        {"Dividi", "Rimuovi", &frmSala::fnDividi},
    };
    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    int at = 0;
    for (const ButtonDef &def : defs) {
        const QString name = QString::fromLatin1(def.name);
        auto *button = new ImageButton(name, this, QString::fromLatin1(def.picture));
        button->setCaption(mdlLanguage::fnButton(ImageButton::fnCaptionKey(name)));
        button->setButtonEnabled(false);
        m_buttons.insert(name, button);
        // Two buttons per row: Sposta and Unisci on the first, Preconto and Dividi on the second.
        grid->addWidget(button, at / 2, at % 2, Qt::AlignCenter);
        ++at;
        const auto action = def.action;
        connect(button, &ImageButton::clicked, this, [this, action] {
            if (!m_sala)
                return;
            if (action)
                (m_sala->*action)();
            else
                m_sala->fnPreconto(QGuiApplication::keyboardModifiers());
        });
    }
    outer->addLayout(grid);
}

void frmLeft::fnInit(const QVariant &)
{
    applyLanguage();
    loadGraphics();
    loadLegend();
    mdlGraphic::fnSetPointers(this);
}

void frmLeft::applyLanguage()
{
    const ScreenTexts texts(QStringLiteral("frmLeft"));
    setWindowTitle(texts.title());
    m_title->setText(texts.title());
    // Kept so setTavolo can build titles like "Sub-Tavolo [ 12 ]" from it.
    m_tableTitle = texts.text(QStringLiteral("Sub-Tavolo"));
    // When a table is shown, its sub-title keeps the earlier text until setTavolo runs again.
    if (m_tavolo == 0)
        m_subTitle->setText(m_tableTitle);
    const QString open =
        QStringLiteral(" [") + mdlLanguage::fnButton(QStringLiteral("Apri")) + QLatin1Char(']');
    m_title->setToolTip(texts.title() + open);
    m_subTitle->setToolTip(texts.title() + open);
    for (int room = 0; room < mdlTavoli::RoomCount; ++room) {
        m_roomButtons[room]->setToolTip(texts.text(QStringLiteral("Sala ") + QChar(u'A' + room)));
    }
    for (ImageButton *button : std::as_const(m_buttons))
        button->setToolTip(mdlLanguage::fnButton(button->name()));
    static const QHash<QString, QString> keys = {
        {QStringLiteral("lblOCliente"), QStringLiteral("Occupato")},
        {QStringLiteral("lblOCoperti"), QStringLiteral("Coperti")},
        {QStringLiteral("lblODisponibili"), QStringLiteral("Disponibili")},
        {QStringLiteral("lblODalle"), QStringLiteral("Dalle")},
        {QStringLiteral("lblOSituazione"), QStringLiteral("Situazione")},
        {QStringLiteral("lblOCameriere"), QStringLiteral("Cameriere")},
        {QStringLiteral("lblPCliente"), QStringLiteral("Prenotato")},
        {QStringLiteral("lblPCoperti"), QStringLiteral("Coperti")},
        {QStringLiteral("lblPDisponibili"), QStringLiteral("Disponibili")},
        {QStringLiteral("lblPData"), QStringLiteral("Data")},
        {QStringLiteral("lblPDalle"), QStringLiteral("Dalle")},
        {QStringLiteral("lblPAlle"), QStringLiteral("Alle")},
    };
    // Captions get a trailing colon; each key here must name a caption made by buildLayout, as
    // lblOCoperti comes from lblOFldCoperti.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        m_captions.value(it.key())->setText(texts.text(it.value()) + QLatin1Char(':'));
}

void frmLeft::loadGraphics()
{
    const QString background = mdlGraphic::fnThemeFile(QStringLiteral("jpgToolbar.jpg"));
    // A missing file leaves a null pixmap, for which paintEvent fills a plain colour.
    m_background = mdlAPI::fnFileExists(background) ? QPixmap(background) : QPixmap();
    // Dropping the cached scaled copy makes paintEvent rescale the new picture.
    m_scaledBackground = QPixmap();
    // Each room button's face has its coloured dot; the room's name is the language file's.
    const ScreenTexts texts(QStringLiteral("frmLeft"));
    // The room name goes into a 68 by 30 box that starts 22 pixels from the left edge, in size 13.
    const mdlGraphic::CaptionStyle caption{QRect(22, 0, 68, 30), QColor(52, 46, 43), 13};
    for (int room = 0; room < mdlTavoli::RoomCount; ++room) {
        const QChar letter(u'A' + room);
        const QString file =
            mdlGraphic::fnThemeFile(QStringLiteral("jpgBtnSala") + letter + QStringLiteral(".jpg"));
        QPixmap face = mdlAPI::fnFileExists(file) ? QPixmap(file) : QPixmap();
        mdlGraphic::fnDrawCaption(face, texts.text(QStringLiteral("Sala ") + letter), caption);
        // A null face clears the icon rather than setting an empty one.
        m_roomButtons[room]->setIcon(face.isNull() ? QIcon() : QIcon(face));
    }
    update();
}

void frmLeft::loadLegend()
{
    for (int situation = 0; situation < int(m_legendIcons.size()); ++situation) {
        // The legend shows room A's picture of each situation.
        const QString file = mdlTavoli::fnTablePicture(QStringLiteral("A"), situation);
        const QPixmap picture = mdlAPI::fnFileExists(file) ? QPixmap(file) : QPixmap();
        m_legendIcons[situation]->setPixmap(
            picture.isNull() ? QPixmap()
                             : picture.scaled(m_legendIcons[situation]->size(), Qt::KeepAspectRatio,
                                              Qt::SmoothTransformation));
        m_legendNames[situation]->setText(mdlTavoli::fnSituationName(situation));
    }
}

void frmLeft::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_background.isNull()) {
        // Without a background picture the panel is filled with a flat colour.
        painter.fillRect(rect(), QColor(244, 238, 228));
        return;
    }
    // Stretched over the whole panel; scaled once per size, not at every repaint.
    if (m_scaledBackground.size() != size())
        m_scaledBackground =
            m_background.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap(0, 0, m_scaledBackground);
}

void frmLeft::fnSetSala(frmSala *sala)
{
    m_sala = sala;
}

void frmLeft::fnCheckRoom(int room)
{
    // Out-of-range rooms are ignored. setChecked does not emit clicked, so this never calls back
    // into the floor plan.
    if (room >= 0 && room < mdlTavoli::RoomCount)
        m_roomButtons[room]->setChecked(true);
}

void frmLeft::setField(const QString &name, const QString &text)
{
    // name must be one of fieldNames.
    QLabel *label = m_fields.value(name);
    // Long names are cut with an ellipsis; the whole name stays in the tool tip.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, PanelWidth - 16);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

void frmLeft::setTavolo(qint64 idTavolo)
{
    // The id is stored even when the table cannot be opened, so the change listener keeps watching
    // it.
    m_tavolo = idTavolo;
    // Id 0, or a table that cannot be read, shows the bare sub-title and empties every value.
    if (idTavolo == 0 || !mdlTavoli::fnOpenTable(dcMain, idTavolo)) {
        m_subTitle->setText(m_tableTitle);
        for (const QString &name : fieldNames())
            setField(name, QString());
        return;
    }
    const auto value = [this](const char *field) {
        return dcMain.value(QString::fromLatin1(field));
    };
    m_subTitle->setText(m_tableTitle + QStringLiteral(" [ ") + value("iNumero").toString() +
                        QStringLiteral(" ]"));

    const int situation = value("IDSituazione").toInt();
    const int seats = value("iCoperti").toInt();
    // Occupation values count only when the situation counts as occupied; otherwise seated is 0
    // and every seat shows as available.
    const bool occupied = mdlTavoli::fnIsOccupied(mdlTavoli::fnSituationOf(situation));
    const int seated = occupied ? value("iCopertiOccupato").toInt() : 0;
    setField(QStringLiteral("lblOFldCoperti"), QString::number(seated));
    // With 6 seats and 4 seated, this shows 4 seated and 2 available.
    setField(QStringLiteral("lblOFldDisponibili"), QString::number(seats - seated));
    setField(QStringLiteral("lblOFldDalle"), occupied ? value("tmOccupato").toString() : QString());

    const int reserved = value("iCopertiPrenotato").toInt();
    setField(QStringLiteral("lblPFldCoperti"), QString::number(reserved));
    setField(QStringLiteral("lblPFldDisponibili"), QString::number(seats - reserved));
    // No date is shown when no covers are reserved; the times below are shown as stored either
    // way.
    setField(QStringLiteral("lblPFldData"),
             reserved == 0 ? QString() : mdlTavoli::fnDateText(value("dtPrenotato")));
    setField(QStringLiteral("lblPFldDalle"), value("tmPrenotatoDalle").toString());
    setField(QStringLiteral("lblPFldAlle"), value("tmPrenotatoAlle").toString());

    setField(QStringLiteral("lblOFldCameriere"),
             mdlTavoli::fnPersonName(value("IDCameriere").toLongLong()));
    setField(QStringLiteral("lblOFldCliente"),
             mdlTavoli::fnPersonName(value("IDOccupato").toLongLong()));
    setField(QStringLiteral("lblPFldCliente"),
             mdlTavoli::fnPersonName(value("IDPrenotato").toLongLong()));
    setField(QStringLiteral("lblOFldSituazione"), mdlTavoli::fnSituationName(situation));
}

bool frmLeft::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_legend && event->type() == QEvent::Resize) {
        // The legend is all or nothing: every child shows only when the height given covers the
        // layout's full size hint.
        const bool fits = m_legend->height() >= m_legend->layout()->sizeHint().height();
        for (QWidget *child : m_legend->findChildren<QWidget *>())
            child->setVisible(fits);
        // False lets the legend handle its resize as usual.
        return false;
    }
    if ((watched == m_title || watched == m_subTitle) &&
        event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        showFloorPlan();
        // The press is consumed, so the label sees no click of its own.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmLeft::showFloorPlan()
{
    // Copied so that the factory lambda captures the floor plan, not this panel.
    frmSala *sala = m_sala;
    if (!sala)
        return;
    // The floor plan is open as a child for good: the opener only brings it to the front.
    if (qobject_cast<QMdiSubWindow *>(sala->parentWidget()))
        mdlIDE::fnShowForm(QStringLiteral("frmSala"), mdlIDE::ModeChild,
                           [sala](QWidget *) { return sala; });
    else
        sala->raise();
}
