/*
 * Builds and runs the main window. Fixed tables describe the menus and the tool bar, and the
 * constructor turns them into disabled QActions kept in hashes by tool name. fnSetCommand later
 * attaches a function to a name and enables every action for that name. Menu entries and tool bar
 * buttons are separate actions for the same name, both routed through fnRunCommand, so
 * fnApplyLanguage and fnLoadGraphics set captions and icons on both. fnInit comes after
 * construction: it applies texts and pictures, opens the floor plan and the reminders, and starts
 * the print spooler, whose failure count drives a red status-bar label.
 */
#include "mdimain.h"

#include "dining/frmleft.h"
#include "dining/frmsala.h"
#include "editors/mdlide.h"
#include "frmaboutbox.h"
#include "printersetup.h"
#include "printing/printspooler.h"
#include "screencommands.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"
#include "tools/frmcalendar.h"
#include "tools/frmpromemoria.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace {

// A command of the bar: its tool name, its key in the language file and its icon.
struct ToolDef
{
    // The action's object name and the key into m_commands; nullptr makes the entry a separator.
    const char *name;
    // The caption is read from the language file under this key, in the window's section.
    const char *key;
    // A file name under the icons folder; nullptr leaves the entry without an icon.
    const char *icon;
};

// The pull-down menus in display order; a tool without a name is a separator.
struct MenuDef
{
    // Also the key into m_menus, which fnApplyLanguage uses to find the menu again.
    const char *name;  // the menu bar's tool
    const char *popup; // the pull-down band
    // The language-file key of the menu's title.
    const char *key;
    QList<ToolDef> tools;
};

const QList<MenuDef> &menuDefs()
{
    // Built once on the first call and shared by buildMenus, fnApplyLanguage and fnLoadGraphics,
    // which all walk it in the same order.
    static const QList<MenuDef> menus = {
        {"mnuFile",
         "popFile",
         "File",
         {{"mnuFLPrinterSetup", "Imposta Stampante", "gifImpostaPagina.gif"},
          {},
          {"mnuFLQuit", "Esci", nullptr}}},
        {"mnuArchivi",
         "popArchivi",
         "Archivi",
         {{"mnuARAnagrafiche", "Anagrafiche", "gifAnagrafiche.gif"},
          {},
          {"mnuARClassiVoci", "Classi Voci", "gifClassi.gif"},
          {"mnuARReparti", "Reparti", "gifClassi.gif"},
          {"mnuARMenu", "Menu", "gifMenu.gif"},
          {"mnuARVociDiMenu", "Voci di Menu", "gifVociDiMenu.gif"},
          {},
          {"mnuARAliquoteIVA", "Aliquote IVA", "gifAliquoteIVA.gif"},
          {"mnuARTitoliAnagrafici", "Titoli Anagrafici", "gifTitoli.gif"},
          {"mnuARUnitaDiMisura", "Unita di Misura", "gifUnitaDiMisura.gif"}}},
        {"mnuMagazzino",
         "popMagazzino",
         "Magazzino",
         {{"mnuMGMovimentazione", "Movimentazione", "gifMovimentazione.gif"},
          {"mnuMGSituazioneScorte", "Situazione Scorte", "gifSituazioneScorte.gif"}}},
        {"mnuCassa",
         "popCassa",
         "Cassa",
         {{"mnuCSDocumentiFiscali", "Documenti Fiscali", "gifDocumentiFiscali.gif"},
          {},
          {"mnuCSMovimentiCassa", "Movimenti Cassa", "gifMovimentiCassa.gif"},
          {"mnuCSChiusuraCassa", "Chiusura Cassa", "gifMovimentiCassa.gif"}}},
        {"mnuStrumenti",
         "popStrumenti",
         "Strumenti",
         {{"mnuSTAgenda", "Agenda", "gifAgenda.gif"},
          {"mnuSTComande", "Comande", "gifSala.gif"},
          {"mnuSTEMailer", "EMailer", "gifEMailer.gif"},
          {"mnuSTPromemoria", "Promemoria", "gifPromemoria.gif"},
          {"mnuSTRubrica", "Rubrica", "gifRubrica.gif"},
          {"mnuSTStatistiche", "Statistiche", "gifStatistiche.gif"}}},
        {"mnuPreferenze",
         "popPreferenze",
         "Preferenze",
         {{"mnuPFAzienda", "Azienda", "gifAzienda.gif"},
          {},
          {"mnuPFInternet", "Internet", "gifInternet.gif"},
          {"mnuPFPercorsi", "Percorsi", "gifPercorsi.gif"},
          {"mnuPFProgressivi", "Progressivi", "gifProgressivi.gif"},
          {"mnuPFSala", "Sala", "gifSala.gif"}}},
        {"mnuAiuto",
         "popAiuto",
         "Aiuto",
         {{"mnuHLGuidaInLinea", "Guida in Linea", "gifGuidaInLinea.gif"},
          {"mnuHLSommario", "Sommario", "gifSommario.gif"},
          {},
          {"mnuHLInformazioni", "Informazioni Su", nullptr}}},
    };
    return menus;
}

// The tool bar in display order; an empty name is a separator.
const QList<const char *> &toolBarTools()
{
    // "mnuSTSala" appears only here and in no menu, so fnApplyLanguage and fnLoadGraphics set its
    // caption and icon separately.
    static const QList<const char *> tools = {"mnuSTSala",
                                              nullptr,
                                              "mnuARAnagrafiche",
                                              nullptr,
                                              "mnuARVociDiMenu",
                                              nullptr,
                                              "mnuMGMovimentazione",
                                              "mnuMGSituazioneScorte",
                                              nullptr,
                                              "mnuARMenu",
                                              nullptr,
                                              "mnuCSDocumentiFiscali",
                                              nullptr,
                                              "mnuCSMovimentiCassa",
                                              nullptr,
                                              "mnuSTAgenda",
                                              "mnuSTPromemoria",
                                              "mnuSTRubrica",
                                              "mnuSTStatistiche",
                                              nullptr,
                                              "mnuSTEMailer",
                                              nullptr,
                                              "mnuFLQuit"};
    return tools;
}

QString withoutAccessKey(QString caption)
{
    // Doubled ampersands are parked as \x01 so that removing the single access-key markers keeps
    // them. For example, "&Salva && Esci" becomes "Salva & Esci".
    return caption.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

QString bracketed(const QString &caption)
{
    // For example, "E&sci" gives "[--- Esci ---]".
    return QStringLiteral("[--- ") + withoutAccessKey(caption) + QStringLiteral(" ---]");
}

} // namespace

mdiMain::mdiMain(QWidget *parent)
    : QMainWindow(parent)
    , m_area(new QMdiArea(this))
{
    setObjectName(QStringLiteral("mdiMain"));
    setWindowTitle(mdlLanguage::ProgramTitle);
    setMinimumSize(800, 600);
    fitToScreen();
    m_area->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_area);
    mdlIDE::fnSetHost(m_area);
    frmCalendar::fnInstallAsDatePicker();
    buildMenus();
    buildToolBar();
    buildDock();
    statusBar()->setObjectName(QStringLiteral("stbMain"));
    // The commands are set only after the menus and the tool bar exist, because fnSetCommand
    // enables the actions it finds in m_tools and m_toolBarActions and would find none earlier.
    addStandardCommands();
    fnRegisterScreenCommands(*this);
}

void mdiMain::fitToScreen()
{
    // Large enough for the whole tool bar where the screen allows, never past the screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1280 by 900 work area is assumed.
    const QSize available = screen ? screen->availableSize() : QSize(1280, 900);
    // Width is the available width minus 40, kept between 800 and 1360; height is the available
    // height minus 60, kept between 600 and 900. A 1920 by 1040 work area gives 1360 by 900, and
    // 1024 by 728 gives 984 by 668.
    resize(qBound(800, available.width() - 40, 1360), qBound(600, available.height() - 60, 900));
}

void mdiMain::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("mnuMain"));
    for (const MenuDef &menu : menuDefs()) {
        // The title stays empty here and is set by fnApplyLanguage.
        QMenu *popup = menuBar()->addMenu(QString());
        popup->setObjectName(QString::fromLatin1(menu.popup));
        popup->menuAction()->setObjectName(QString::fromLatin1(menu.name));
        m_menus.insert(QString::fromLatin1(menu.name), popup);
        for (const ToolDef &tool : menu.tools) {
            if (!tool.name) {
                popup->addSeparator();
                continue;
            }
            QAction *action = popup->addAction(QString());
            action->setObjectName(QString::fromLatin1(tool.name));
            action->setEnabled(false); // until a command is set for it
            m_tools.insert(action->objectName(), action);
            // The name is captured by value and looked up only when the action fires, so a command
            // set later through fnSetCommand works without reconnecting.
            connect(action, &QAction::triggered, this,
                    [this, name = action->objectName()] { fnRunCommand(name); });
        }
    }
}

void mdiMain::buildToolBar()
{
    m_toolBar = addToolBar(QString());
    m_toolBar->setObjectName(QStringLiteral("tlbMain"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    // Compact buttons, so that the whole bar fits a 1280-pixel screen.
    m_toolBar->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 1px; font-size: 8pt; }"
                                            "QToolBar::separator { width: 5px; }"));
    for (const char *name : toolBarTools()) {
        if (!name) {
            m_toolBar->addSeparator();
            continue;
        }
        // The tool bar has its own copies so that its captions can differ from the menus'.
        QAction *action = m_toolBar->addAction(QString());
        // The "tlb" prefix keeps the object name apart from the menu action's, while the hash key
        // stays the plain tool name shared with m_commands.
        action->setObjectName(QStringLiteral("tlb") + QString::fromLatin1(name));
        action->setEnabled(false);
        m_toolBarActions.insert(QString::fromLatin1(name), action);
        connect(action, &QAction::triggered, this,
                [this, toolName = QString::fromLatin1(name)] { fnRunCommand(toolName); });
    }
}

void mdiMain::buildDock()
{
    m_leftDock = new QDockWidget(this);
    m_leftDock->setObjectName(QStringLiteral("tlbLeft"));
    m_leftDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An empty title-bar widget hides the dock's title, and with no features the dock cannot be
    // closed, moved or floated.
    m_leftDock->setTitleBarWidget(new QWidget(m_leftDock));
    m_panel = new frmLeft(m_leftDock);
    m_leftDock->setMinimumWidth(200);
    m_leftDock->setWidget(m_panel);
    addDockWidget(Qt::LeftDockWidgetArea, m_leftDock);
}

void mdiMain::fnApplyLanguage(const QString &languageFile)
{
    // Reads under the name "mdiMain" from the given file, which need not be the one in the current
    // settings.
    const ScreenTexts texts(objectName(), languageFile);
    setWindowTitle(mdlLanguage::ProgramTitle);
    for (const MenuDef &menu : menuDefs()) {
        // buildMenus inserted every name in menuDefs, so value() finds a menu here; the same holds
        // for m_tools below.
        m_menus.value(QString::fromLatin1(menu.name))
            ->setTitle(texts.text(QString::fromLatin1(menu.key)));
        for (const ToolDef &tool : menu.tools) {
            if (!tool.name)
                continue;
            const QString caption = texts.text(QString::fromLatin1(tool.key));
            m_tools.value(QString::fromLatin1(tool.name))->setText(caption);
            // Only tools that also sit on the tool bar have a copy, and the others give null and
            // are skipped; the copies show the caption without its access key.
            if (QAction *copy = m_toolBarActions.value(QString::fromLatin1(tool.name))) {
                copy->setText(withoutAccessKey(caption));
                copy->setToolTip(withoutAccessKey(caption));
            }
        }
    }
    // mnuSTSala is in no menu, so its caption is set here. It and mnuFLQuit show their text in
    // brackets on the bar, which replaces the quit text set in the loop while keeping that
    // tooltip.
    const QString room = texts.text(QStringLiteral("Sala"));
    m_toolBarActions.value(QStringLiteral("mnuSTSala"))->setText(bracketed(room));
    m_toolBarActions.value(QStringLiteral("mnuSTSala"))->setToolTip(withoutAccessKey(room));
    const QString quit = texts.text(QStringLiteral("Esci"));
    m_toolBarActions.value(QStringLiteral("mnuFLQuit"))->setText(bracketed(quit));
}

void mdiMain::fnLoadGraphics(const QString &themeFolder)
{
    const QString icons = AppState::instance().iconsPath;
    for (const MenuDef &menu : menuDefs()) {
        for (const ToolDef &tool : menu.tools) {
            if (!tool.name || !tool.icon)
                continue;
            const QString path = icons + QString::fromLatin1(tool.icon);
            // A missing file gives an empty icon, which also clears an icon set earlier.
            const QIcon icon = mdlAPI::fnFileExists(path) ? QIcon(path) : QIcon();
            m_tools.value(QString::fromLatin1(tool.name))->setIcon(icon);
            if (QAction *copy = m_toolBarActions.value(QString::fromLatin1(tool.name)))
                copy->setIcon(icon);
        }
    }
    const QString roomIcon = icons + QStringLiteral("gifSala.gif");
    m_toolBarActions.value(QStringLiteral("mnuSTSala"))
        ->setIcon(mdlAPI::fnFileExists(roomIcon) ? QIcon(roomIcon) : QIcon());
    // The room icon is also the window icon, and the about box takes its icon from this window.
    setWindowIcon(mdlAPI::fnFileExists(roomIcon) ? QIcon(roomIcon) : QIcon());
    mdlGraphic::fnLoadBarPicture(m_toolBar, themeFolder + QStringLiteral("jpgToolbar.jpg"));
    const QString child = themeFolder + QStringLiteral("jpgChild.jpg");
    // Without the file, the area keeps its previous background.
    if (mdlAPI::fnFileExists(child))
        m_area->setBackground(QBrush(QPixmap(child)));
}

void mdiMain::fnInit()
{
    const AppState &state = AppState::instance();
    fnApplyLanguage(state.languageFile);
    fnLoadGraphics(state.themePath);
    // Permanent widgets stay at the right end of the status bar, apart from temporary messages.
    auto *user = new QLabel(state.login.displayName, statusBar());
    user->setObjectName(QStringLiteral("lblUtente"));
    statusBar()->addPermanentWidget(user);
    auto *today = new QLabel(mdlNumber::fnDateText(QDate::currentDate()), statusBar());
    statusBar()->addPermanentWidget(today);

    // The table panel, then the floor plan on room A, which stays open until the end.
    m_panel->fnInit();
    // The factory builds the floor plan, and the table panel is passed as the form's argument,
    // wrapped as a QObject pointer.
    QWidget *room = mdlIDE::fnShowForm(
        QStringLiteral("frmSala"), mdlIDE::ModeChild, [](QWidget *) { return new frmSala; },
        QVariant::fromValue<QObject *>(m_panel));
    // The panel starts on a table of the room on screen, not on the last one loaded.
    if (auto *floorPlan = qobject_cast<frmSala *>(room)) {
        // Room 0 is shown first, then its first table is selected.
        floorPlan->fnShowSala(0);
        floorPlan->fnSelectFirstTable();
    }
    // The reminders stay loaded, hidden, watching the agenda until the program ends.
    frmPromemoria::fnLoad(this);
    // Tickets left waiting by an earlier run (a printer off, the program stopped) go out now.
    m_spooler = new PrintSpooler(this);
    // Connected before start, so a failure count sent as soon as the spooler starts is already
    // shown.
    connect(m_spooler, &PrintSpooler::failuresChanged, this, &mdiMain::showUnprinted);
    m_spooler->start();
}

void mdiMain::showUnprinted(int count)
{
    // A count of zero deletes the label, and a later failure builds it anew.
    if (count == 0) {
        delete m_unprinted;
        m_unprinted = nullptr;
        return;
    }
    if (!m_unprinted) {
        m_unprinted = new QLabel(statusBar());
        m_unprinted->setObjectName(QStringLiteral("lblComandeNonStampate"));
        m_unprinted->setStyleSheet(
            QStringLiteral("QLabel { color: white; background: #c62828; padding: 0 6px; }"));
        // Index 0 puts the warning ahead of the user and date labels.
        statusBar()->insertPermanentWidget(0, m_unprinted);
    }
    // The language text takes the count through arg, so that text needs a %1 marker.
    m_unprinted->setText(ScreenTexts(QStringLiteral("mdiMain"))
                             .text(QStringLiteral("Comande Non Stampate"))
                             .arg(count));
}

frmSala *mdiMain::sala() const
{
    // Null when no floor plan is open or the child found under that name is not a frmSala.
    return qobject_cast<frmSala *>(mdlIDE::fnFindChild(QStringLiteral("frmSala")));
}

void mdiMain::fnSetCommand(const QString &toolName, const std::function<void()> &action)
{
    // An empty function removes the entry instead of storing it, so fnHasCommand reports false for
    // it.
    if (action)
        m_commands.insert(toolName, action);
    else
        m_commands.remove(toolName);
    // A tool is offered exactly when something runs it: the menu entry and the tool bar button of
    // a screen that is not built yet stay greyed out instead of doing nothing.
    for (QAction *tool : {m_tools.value(toolName), m_toolBarActions.value(toolName)}) {
        // A name with only a menu entry, or only a tool bar copy, gives null for the other action,
        // which is skipped.
        if (tool)
            tool->setEnabled(bool(action));
    }
}

bool mdiMain::fnHasCommand(const QString &toolName) const
{
    return m_commands.contains(toolName);
}

void mdiMain::fnRunCommand(const QString &toolName)
{
    const auto command = m_commands.constFind(toolName);
    // Unknown names and empty functions do nothing.
    if (command != m_commands.cend() && *command)
        (*command)();
}

void mdiMain::addStandardCommands()
{
    fnSetCommand(QStringLiteral("mnuFLPrinterSetup"), [this] { mdlPrinter::fnPrinterSetup(this); });
    fnSetCommand(QStringLiteral("mnuFLQuit"), [this] { close(); });
    fnSetCommand(QStringLiteral("mnuHLSommario"),
                 [this] { openHelp(QStringLiteral("INDEX.HTML")); });
    fnSetCommand(QStringLiteral("mnuHLGuidaInLinea"),
                 [this] { openHelp(QStringLiteral("finestra_principale.html")); });
    fnSetCommand(QStringLiteral("mnuHLInformazioni"), [this] { showAboutBox(); });
    // Only a floor plan that is already open is shown again: the factory returns that same widget
    // instead of building a new one, and with none open nothing happens.
    fnSetCommand(QStringLiteral("mnuSTSala"), [] {
        if (QWidget *room = mdlIDE::fnFindChild(QStringLiteral("frmSala")))
            mdlIDE::fnShowForm(QStringLiteral("frmSala"), mdlIDE::ModeChild,
                               [room](QWidget *) { return room; });
    });
}

void mdiMain::openHelp(const QString &page)
{
    // Help pages sit under the language folder's HELP subfolder, so the help follows the chosen
    // language.
    mdlAPI::fnShellOpen(this, AppState::instance().languageFolder + QStringLiteral("HELP/") + page,
                        QString());
}

void mdiMain::showAboutBox()
{
    // Modal and parented to this window, so the box takes this window's icon.
    mdlIDE::fnShowForm(QStringLiteral("frmAboutBox"), mdlIDE::ModeModal,
                       [this](QWidget *) { return new frmAboutBox(this); });
}

void mdiMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Runs after the base handler on every resize, with the same 800 by 600 minimum set in the
    // constructor.
    mdlIDE::fnMinSize(this, 800, 600);
}

void mdiMain::closeEvent(QCloseEvent *event)
{
    // Any answer but Yes keeps the window open.
    if (mdlLanguage::fnConfirm(QStringLiteral("Esci")) != mdlLanguage::Answer::Yes) {
        event->ignore();
        return;
    }
    // One question covers every screen: edits under way are abandoned, not saved.
    mdlIDE::fnUnloadAll(nullptr);
    // The close is accepted only after every screen has been unloaded.
    event->accept();
}
