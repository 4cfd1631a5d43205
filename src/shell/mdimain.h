#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class frmLeft;
class frmSala;
class PrintSpooler;

// The program's one top-level window: the menu bar, the tool bar, the status bar, the table
// panel docked at the left and the area that holds every child screen.
class mdiMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit mdiMain(QWidget *parent = nullptr);

    // Texts, pictures, the table panel, the floor plan and the reminders.
    void fnInit();
    void fnApplyLanguage(const QString &languageFile);
    void fnLoadGraphics(const QString &themeFolder);

    // Runs the command of a tool ("mnuARTitoliAnagrafici" ...); unknown tools do nothing.
    void fnRunCommand(const QString &toolName);
    // Gives a tool its action (screens register the commands that open them) and enables its
    // menu entry and tool bar button; an empty action takes the command away and disables them.
    // Every tool starts disabled: a command whose screen is not built yet is never dead.
    void fnSetCommand(const QString &toolName, const std::function<void()> &action);
    bool fnHasCommand(const QString &toolName) const;

    QAction *tool(const QString &toolName) const { return m_tools.value(toolName); }
    QMdiArea *area() const { return m_area; }
    QDockWidget *leftDock() const { return m_leftDock; }
    // The table panel in the left band, and the floor plan once fnInit has opened it.
    frmLeft *panel() const { return m_panel; }
    frmSala *sala() const;
    // Sends the outbox's tickets in the background while the window is open.
    PrintSpooler *spooler() const { return m_spooler; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitToScreen();
    void buildMenus();
    void buildToolBar();
    void buildDock();
    void addStandardCommands();
    void showAboutBox();
    void openHelp(const QString &page);
    void showUnprinted(int count);

    QMdiArea *m_area = nullptr;
    QToolBar *m_toolBar = nullptr;
    QDockWidget *m_leftDock = nullptr;
    frmLeft *m_panel = nullptr;
    PrintSpooler *m_spooler = nullptr;
    QLabel *m_unprinted = nullptr;     // in the status bar while tickets wait after a failure
    QHash<QString, QAction *> m_tools; // the menu entries by tool name
    QHash<QString, QAction *> m_toolBarActions; // the tool bar's copies
    QHash<QString, QMenu *> m_menus;
    QHash<QString, std::function<void()>> m_commands;
};
