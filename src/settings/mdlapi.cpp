/*
 * Gathers the profile-file, file, dialog, dial-string, shell and screen helpers of mdlAPI.
 * Settings access goes through IniFile, and fnShellOpen turns a target into a URL with
 * fnShellTarget, then hands it to a replaceable opener, the help window or the desktop.
 */
#include "mdlapi.h"

#include "appstate.h"
#include "helpwindow.h"
#include "inifile.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace mdlAPI {

QString fnReadINI(const QString &section, const QString &key, const QString &fallback,
                  const QString &file)
{
    // The fallback is cut to IniFile::MaxValueLength as well, so a missing key never gives a
    // longer value than a stored one could.
    return IniFile::cached(file).value(section, key, fallback.left(IniFile::MaxValueLength));
}

bool fnWriteINI(const QString &section, const QString &key, const QString &value,
                const QString &file)
{
    return IniFile::writeValue(file, section, key, value);
}

bool fnWriteINIKeys(const QList<IniFile::Entry> &entries, const QString &file)
{
    return IniFile::writeValues(file, entries);
}

bool fnFileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return false;
    QFile file(path);
    // Existence is tested by opening, so a file that exists but cannot be read counts as absent;
    // directories are rejected before that.
    return file.open(QIODevice::ReadOnly);
}

QString fnQtFileFilter(const QString &pipeFilter)
{
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Items come in description/patterns pairs; a trailing description without patterns is
    // skipped, and "Text|" gives "Text ()" because empty patterns are dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        filters << parts.at(i).trimmed() + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters.join(QLatin1String(";;"));
}

QString fnOpenFileDialog(QWidget *parent, const QString &pipeFilter)
{
    QFileDialog dialog(parent, QString(), AppState::instance().programFolder,
                       fnQtFileFilter(pipeFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString fnDialString(const QString &number)
{
    QString cleaned;
    for (const QChar c : number) {
        // For example, "+39 (06) 123-45" becomes "39 06 12345".
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ') ||
            c == QLatin1Char('*') || c == QLatin1Char('#'))
            cleaned += c;
    }
    return cleaned;
}

namespace {

std::function<bool(const QUrl &)> &shellOpener()
{
    // A function-local static, built on first use; an empty std::function tests false, which sends
    // fnShellOpen to its own routes.
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

} // namespace

QUrl fnShellTarget(const QString &target, const QString &prefix)
{
    // contains, not startsWith: a prefix found anywhere in target counts as already present.
    const QString full = target.contains(prefix) ? target : prefix + target;
    // Only without a prefix can target be a path: an existing one, or any absolute path, becomes a
    // file URL; everything else is parsed tolerantly.
    if (prefix.isEmpty() && (QFileInfo::exists(full) || full.startsWith(QLatin1Char('/'))))
        return QUrl::fromLocalFile(full);
    return QUrl(full, QUrl::TolerantMode);
}

void fnShellOpen(QWidget *owner, const QString &target, const QString &prefix)
{
    if (target.isEmpty())
        return;
    const QUrl url = fnShellTarget(target, prefix);
    // The replaced opener is asked first, so it also receives help pages; its bool result is not
    // used.
    if (shellOpener())
        shellOpener()(url);
    else if (HelpWindow::fnIsHelpPage(url))
        HelpWindow::fnShowPage(owner, url); // a browser is not needed to read the help
    else
        QDesktopServices::openUrl(url);
}

void fnSetShellOpener(const std::function<bool(const QUrl &)> &opener)
{
    shellOpener() = opener;
}

int fnScreenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

} // namespace mdlAPI
