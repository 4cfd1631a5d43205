#pragma once

#include <functional>

class QDialog;

// Runs a modal dialog. The program runs it with exec(); tests install a runner that drives the
// dialog and closes it, so that no test waits on a modal window.
namespace DialogRunner {

using Runner = std::function<int(QDialog *)>;

int fnRun(QDialog *dialog);
// Installs a runner; an empty one puts exec() back.
void fnInstall(const Runner &runner);

} // namespace DialogRunner
