/*
 * Wires the main window's screen commands and the dining hooks. Each addChildCommand or
 * addDialogCommand call sets the action of one tool name, and that action hands mdlIDE::fnShowForm
 * a screen name, a mode and a factory that builds the screen on the parent fnShowForm supplies.
 * The DiningHooks slots are filled here too, so the floor plan and table panel can open billing,
 * ordering and registry screens without including them. Each action is built once, at
 * registration, and runs again on every use of its command.
 */
#include "screencommands.h"

#include "billing/frmchiusuracassa.h"
#include "billing/frmdividiconto.h"
#include "billing/frmdocumentifiscali.h"
#include "billing/frmmovimenticassa.h"
#include "billing/prebill.h"
#include "catalogue/frmmenu.h"
#include "catalogue/frmvocimenu.h"
#include "data/fixedrows.h"
#include "dining/dininghooks.h"
#include "dining/frmcomande.h"
#include "dining/frmleft.h"
#include "dining/frmordinazioni.h"
#include "dining/frmsala.h"
#include "editors/frmaliquoteiva.h"
#include "editors/frmanagrafiche.h"
#include "editors/frmanagrafichemodal.h"
#include "editors/frmazienda.h"
#include "editors/frmclassivoci.h"
#include "editors/frmreparti.h"
#include "editors/frmrubrica.h"
#include "editors/frmtitolianagrafici.h"
#include "editors/frmunitadimisura.h"
#include "editors/mdlide.h"
#include "mdimain.h"
#include "preferences/frmprfemail.h"
#include "preferences/frmprfpercorsi.h"
#include "preferences/frmprfprogressivi.h"
#include "preferences/frmprfsala.h"
#include "tools/frmagenda.h"
#include "tools/frmemailer.h"
#include "tools/frmpromemoria.h"
#include "tools/frmstatistiche.h"
#include "warehouse/frmmovimentazione.h"
#include "warehouse/frmsottoscorta.h"

namespace {

// A menu command that opens an archive screen as a child of the main window.
template <typename ScreenClass>
void addChildCommand(mdiMain &window, const QString &toolName, const QString &screenName)
{
    // screenName is captured by value because the caller's string may be gone when the command
    // runs; the factory is called only through fnShowForm, so no screen is built at registration.
    window.fnSetCommand(toolName, [screenName] {
        mdlIDE::fnShowForm(screenName, mdlIDE::ModeChild,
                           [](QWidget *parent) { return new ScreenClass(parent); });
    });
}

// A menu command that opens a dialog, modal; then runs after, if given.
template <typename DialogClass>
void addDialogCommand(mdiMain &window, const QString &toolName, const QString &screenName,
                      const std::function<void()> &after = {})
{
    // after is copied into the command together with the name; an empty function is skipped.
    window.fnSetCommand(toolName, [screenName, after] {
        mdlIDE::fnShowForm(screenName, mdlIDE::ModeModal,
                           [](QWidget *parent) { return new DialogClass(parent); });
        // after runs once fnShowForm has returned, on every use of the command.
        if (after)
            after();
    });
}

// The dining room's new-customer button: the registry dialog on a new customer, handed back
// to the seating or reservation dialog that asked.
void setNewCustomerHook()
{
    // The hook ignores the widget it is given and lets fnShowForm supply the parent. The asking
    // dialog's combo box pointer and select callback are captured into the factory and handed to
    // the registry dialog along with the customer category, so the combo must still exist while
    // that dialog is open.
    DiningHooks::instance().nuovoCliente = [](QWidget *, QComboBox *customers,
                                              const std::function<void(qint64)> &select) {
        mdlIDE::fnShowForm(QStringLiteral("frmAnagraficheModal"), mdlIDE::ModeModal,
                           [customers, select](QWidget *parent) {
                               auto *dialog = new frmAnagraficheModal(parent);
                               dialog->prCombo = customers;
                               dialog->prCategoria = mdlFixedRows::CategoriaClienti;
                               dialog->prFindAnagrafica = select;
                               dialog->ExtOperation = 1;
                               return dialog;
                           });
    };
}

// The floor plan's "Ordinazioni": the orders dialog of the selected table.
void setOrdersHook()
{
    // The hook only builds the dialog on the parent it is given; showing it is left to whoever
    // called the hook.
    DiningHooks::instance().ordinazioni = [](QWidget *parent) {
        return new frmOrdinazioni(parent);
    };
}

} // namespace

// Each line enables one menu entry. Screen names come either as literals or from the screen's
// ScreenName constant. The hooks are plain assignments, so a later assignment to the same slot
// replaces the earlier one.
void fnRegisterScreenCommands(mdiMain &window)
{
    addChildCommand<frmAnagrafiche>(window, QStringLiteral("mnuARAnagrafiche"),
                                    QStringLiteral("frmAnagrafiche"));
    setNewCustomerHook();
    setOrdersHook();
    addChildCommand<frmClassiVoci>(window, QStringLiteral("mnuARClassiVoci"),
                                   QStringLiteral("frmClassiVoci"));
    addChildCommand<frmReparti>(window, QStringLiteral("mnuARReparti"), frmReparti::ScreenName);
    // The orders list, warehouse movements, stock situation and the preference screens open modal;
    // the archive editors, cash screens and tools open as child windows.
    addDialogCommand<frmComande>(window, QStringLiteral("mnuSTComande"), frmComande::ScreenName);
    addChildCommand<frmVociMenu>(window, QStringLiteral("mnuARVociDiMenu"),
                                 frmVociMenu::ScreenName);
    addChildCommand<frmMenu>(window, QStringLiteral("mnuARMenu"), frmMenu::ScreenName);
    addDialogCommand<frmMovimentazione>(window, QStringLiteral("mnuMGMovimentazione"),
                                        frmMovimentazione::ScreenName);
    addDialogCommand<frmSottoScorta>(window, QStringLiteral("mnuMGSituazioneScorte"),
                                     frmSottoScorta::ScreenName);
    addChildCommand<frmMovimentiCassa>(window, QStringLiteral("mnuCSMovimentiCassa"),
                                       frmMovimentiCassa::ScreenName);
    addChildCommand<frmChiusuraCassa>(window, QStringLiteral("mnuCSChiusuraCassa"),
                                      frmChiusuraCassa::ScreenName);
    addChildCommand<frmDocumentiFiscali>(window, QStringLiteral("mnuCSDocumentiFiscali"),
                                         frmDocumentiFiscali::ScreenName);
    // The floor plan's "Documenti Fiscali" opens the same screen to bill the selected table.
    DiningHooks::instance().documentiFiscali = [](QWidget *parent) {
        return new frmDocumentiFiscali(parent);
    };
    // The table panel's pre-bill and split bill.
    DiningHooks::instance().preconto = &mdlPreconto::fnPrintPreBill;
    DiningHooks::instance().dividiConto = [](QWidget *parent) {
        return new frmDividiConto(parent);
    };
    addChildCommand<frmAliquoteIVA>(window, QStringLiteral("mnuARAliquoteIVA"),
                                    QStringLiteral("frmAliquoteIVA"));
    addChildCommand<frmTitoliAnagrafici>(window, QStringLiteral("mnuARTitoliAnagrafici"),
                                         QStringLiteral("frmTitoliAnagrafici"));
    addChildCommand<frmUnitaDiMisura>(window, QStringLiteral("mnuARUnitaDiMisura"),
                                      QStringLiteral("frmUnitaDiMisura"));
    addChildCommand<frmAzienda>(window, QStringLiteral("mnuPFAzienda"),
                                QStringLiteral("frmAzienda"));
    addChildCommand<frmRubrica>(window, QStringLiteral("mnuSTRubrica"),
                                QStringLiteral("frmRubrica"));
    addChildCommand<frmEMailer>(window, QStringLiteral("mnuSTEMailer"),
                                QStringLiteral("frmEMailer"));
    addDialogCommand<frmPrfPercorsi>(window, QStringLiteral("mnuPFPercorsi"),
                                     QStringLiteral("frmPrfPercorsi"));
    addDialogCommand<frmPrfEMail>(window, QStringLiteral("mnuPFInternet"),
                                  QStringLiteral("frmPrfEMail"));
    addDialogCommand<frmPrfProgressivi>(window, QStringLiteral("mnuPFProgressivi"),
                                        frmPrfProgressivi::ScreenName);
    // The floor plan reads its room pictures at once: no restart.
    addDialogCommand<frmPrfSala>(window, QStringLiteral("mnuPFSala"), QStringLiteral("frmPrfSala"),
                                 [&window] {
                                     if (frmSala *floorPlan = window.sala())
                                         floorPlan->fnLoadGraphics();
                                 });
    addChildCommand<frmAgenda>(window, QStringLiteral("mnuSTAgenda"), QStringLiteral("frmAgenda"));
    // The reminders are loaded once by the main window; the menu shows that same window.
    window.fnSetCommand(QStringLiteral("mnuSTPromemoria"), [] {
        // When no reminders window has been loaded, the command does nothing.
        if (frmPromemoria *reminders = frmPromemoria::fnLoaded())
            reminders->fnShowFromMenu();
    });
    addChildCommand<frmStatistiche>(window, QStringLiteral("mnuSTStatistiche"),
                                    QStringLiteral("frmStatistiche"));
}
