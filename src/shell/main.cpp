/*
 * Decides at start whether the program opens its window or only does a command-line job. The
 * options are read under a short-lived QCoreApplication, and every action except Run is carried
 * out there and its status returned. Only Run goes on to the windowed mdlMain::Main.
 */
#include "commandline.h"
#include "exportcommand.h"
#include "mdlmain.h"
#include "setupcommand.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// The options are read before any window exists, so that --help, --version and the set-up run
// without a display.
mdlCommandLine::Parsed readCommandLine(int argc, char *argv[], int *status)
{
    // This object is destroyed when the function returns, so none of it remains when mdlMain::Main
    // runs.
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ormella 3"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORMELLA_VERSION));
    const mdlCommandLine::Parsed parsed = mdlCommandLine::fnParse(QCoreApplication::arguments());
    switch (parsed.action) {
    case mdlCommandLine::Action::Help:
    case mdlCommandLine::Action::Version:
        QTextStream(stdout) << parsed.output;
        *status = 0;
        break;
    case mdlCommandLine::Action::Error:
        QTextStream(stderr) << "Ormella3: " << parsed.output;
        *status = mdlCommandLine::UsageErrorStatus;
        break;
    case mdlCommandLine::Action::CreateDatabase:
        *status = mdlSetup::fnRunSetupCommand(parsed.demo, parsed.server);
        break;
    case mdlCommandLine::Action::CopyDatabase:
        *status = mdlSetup::fnRunCopyCommand(parsed.server);
        break;
    case mdlCommandLine::Action::ExportInvoices:
        *status = mdlExportCommand::fnRunExportCommand(parsed.from, parsed.to, parsed.folder);
        break;
    // Run leaves the status at 0, and main then goes on to open the window.
    case mdlCommandLine::Action::Run:
        break;
    }
    return parsed;
}

} // namespace

int main(int argc, char *argv[])
{
    int status = 0;
    if (readCommandLine(argc, argv, &status).action != mdlCommandLine::Action::Run)
        return status;
    return mdlMain::Main(argc, argv);
}
