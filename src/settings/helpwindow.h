#pragma once

#include <QDialog>
#include <QUrl>

class QPushButton;
class QTextBrowser;

// The program's own reader of its help pages, so that help shows on a machine without a web
// browser: the local HTML pages in a window of the program, with back, forward and the contents
// page. Links to the web and to mail still go to the desktop's programs.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmGuida");
    static inline const QString ContentsPage = QStringLiteral("INDEX.HTML");

    // True for a target the help window shows: a local HTML page.
    static bool fnIsHelpPage(const QUrl &url);
    // Shows the page (a local HTML file) in the help window of owner's window, made on the first
    // call and brought to the front on the next ones.
    static HelpWindow *fnShowPage(QWidget *owner, const QUrl &page);

    explicit HelpWindow(QWidget *parent = nullptr);

    void fnOpen(const QUrl &page);
    QUrl fnPage() const;
    // The contents page of the program's help (the language folder's HELP/INDEX.HTML).
    static QUrl fnContentsPage();

private:
    void buildLayout();
    void applyLanguage();
    void followLink(const QUrl &link);

    QTextBrowser *m_browser = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
    QPushButton *m_contents = nullptr;
    QPushButton *m_close = nullptr;
};
