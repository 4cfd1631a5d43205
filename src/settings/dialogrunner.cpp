/*
 * Runs each dialog through the installed runner, kept in one function-local static, or through
 * exec() when none is set.
 */
#include "dialogrunner.h"

#include <QDialog>

namespace DialogRunner {

namespace {

Runner &installed()
{
    static Runner runner;
    return runner;
}

} // namespace

int fnRun(QDialog *dialog)
{
    if (installed())
        return installed()(dialog);
    return dialog->exec();
}

void fnInstall(const Runner &runner)
{
    installed() = runner;
}

} // namespace DialogRunner
