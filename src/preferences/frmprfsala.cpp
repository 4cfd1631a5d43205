/*
 * Lays out eight rows: four room pictures, the kitchen ticket destination, the cover item, its
 * Si/No answer and the till printer. The constants below follow that order. Validation checks that
 * the cover item exists and that the answer reads as Si or No, and a Si needs an item. Saving
 * writes the pictures and both printers to the settings file in one call, and only when that
 * succeeds stores the cover charge in the database.
 */
#include "frmprfsala.h"

#include "dining/covercharge.h"
#include "dining/kitchenticket.h"
#include "printing/mdlreparti.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdlpreferences.h"
#include "settings/screentexts.h"

#include <QLineEdit>

namespace {

// The room rows take indexes 0 to 3 and are labelled A to D, so the rows after them start at
// Rooms.
constexpr int Rooms = 4;
// The rows after the rooms: the kitchen tickets, the cover charge (item and Si/No), then the
// till's receipt printer.
constexpr int KitchenRow = Rooms;
constexpr int CoverItemRow = Rooms + 1;
constexpr int CoverChargedRow = Rooms + 2;
constexpr int TillRow = Rooms + 3;

} // namespace

frmPrfSala::frmPrfSala(QWidget *parent)
    : PreferenceDialog(QStringLiteral("frmPrfSala"), QStringLiteral("gifSala.gif"), parent)
{}

// Each room picture's key is built from this word, so fnRows and fnWrite must both use it to read
// and write the same keys.
QString frmPrfSala::floorPlanWord() const
{
    // The keys are the floor plan's, built from its own word for a room.
    return ScreenTexts(QStringLiteral("frmSala")).text(QStringLiteral("Sala"));
}

QList<PreferenceDialog::Row> frmPrfSala::fnRows()
{
    const QString filter = QStringLiteral(
        "Bitmap (*.bmp;*.dib)|*.bmp;*.dib|JPEG (*.jpg;*.jpeg;*.jpe)|*.jpg;*.jpeg;*.jpe|"
        "Compuserve GIF (*.gif)|*.gif|TIFF (*.tif;*.tiff)|*.tif;*.tiff|"
        "Windows Metafile (*.wmf)|*.wmf|PNG (*.png)|*.png|");
    QList<Row> rows;
    for (int room = 0; room < Rooms; ++room)
        rows << Row{.label = text(QStringLiteral("Sala")) + QLatin1Char(' ') + QChar(u'A' + room),
                    .box = QStringLiteral("txtSala") + QString::number(room),
                    .value = mdlPreferences::fnRoomPicture(floorPlanWord(), room),
                    .fileFilter = filter,
                    .tag = QStringLiteral("Dir")};
    // Where the kitchen tickets go: a printer's name, "PDF", or nothing for no tickets.
    rows << Row{.label = text(QStringLiteral("Stampante Comande")),
                .box = QStringLiteral("txtStampanteComande"),
                .value = KitchenTicket::fnDestination(),
                .tag = QStringLiteral("Standard")};
    // The cover charge lives in the database, shared by every terminal.
    const mdlTavoli::CoverCharge covers =
        mdlTavoli::fnCoverCharge().value_or(mdlTavoli::CoverCharge());
    // When no cover charge can be read, a default CoverCharge fills both cover rows.
    rows << Row{.label = text(QStringLiteral("Voce Coperto")),
                .box = QStringLiteral("txtVoceCoperto"),
                .value = mdlTavoli::fnItemCode(covers.item),
                .tag = QStringLiteral("Standard")};
    rows << Row{.label = text(QStringLiteral("Addebita Coperto")),
                .box = QStringLiteral("txtAddebitaCoperto"),
                .value = text(covers.charged ? QStringLiteral("Si") : QStringLiteral("No")),
                .tag = QStringLiteral("Standard"),
                .maxLength = 2};
    // Where pre-bills and the day's report on the roll go: a network receipt printer, or
    // nothing for the report layer.
    rows << Row{.label = text(QStringLiteral("Stampante Cassa")),
                .box = QStringLiteral("txtStampanteCassa"),
                .value = mdlReparti::fnTillDestination(),
                .tag = QStringLiteral("Standard")};
    return rows;
}

// The typed text is trimmed and compared without case, so " si " counts as yes; an empty box
// counts as No, so a blank answer saves no charge.
std::optional<bool> frmPrfSala::chargeTyped() const
{
    const QString typed = box(CoverChargedRow)->text().trimmed();
    if (typed.compare(text(QStringLiteral("Si")), Qt::CaseInsensitive) == 0)
        return true;
    if (typed.isEmpty() || typed.compare(text(QStringLiteral("No")), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

bool frmPrfSala::fnValidate()
{
    const QString code = box(CoverItemRow)->text().trimmed();
    // An unknown code is refused because fnItemByCode gives 0 for it, while an empty code is
    // allowed.
    if (!code.isEmpty() && mdlTavoli::fnItemByCode(code) == 0) {
        refuse(CoverItemRow, text(QStringLiteral("Voce Inesistente")));
        return false;
    }
    const std::optional<bool> charged = chargeTyped();
    // Refused when the answer is neither Si nor No, or when it is Si with no cover item to charge;
    // No with an empty code passes.
    if (!charged || (*charged && code.isEmpty())) {
        refuse(CoverChargedRow, text(QStringLiteral("Si O No")));
        return false;
    }
    return true;
}

bool frmPrfSala::fnWrite()
{
    QList<IniFile::Entry> entries;
    for (int room = 0; room < Rooms; ++room)
        entries.append({QStringLiteral("PERCORSI"),
                        mdlPreferences::fnRoomPictureKey(floorPlanWord(), room),
                        box(room)->text()});
    entries.append(
        {KitchenTicket::SettingsSection, KitchenTicket::SettingsKey, box(KitchenRow)->text()});
    entries.append({mdlReparti::SettingsSection, mdlReparti::TillKey, box(TillRow)->text()});
    // The && makes the database write wait for the settings file, so a failed file write leaves
    // the cover charge untouched. The item is looked up again from the typed code, the same lookup
    // fnValidate used.
    return mdlAPI::fnWriteINIKeys(entries, AppState::instance().settingsFile) &&
           mdlTavoli::fnSetCoverCharge({.item = mdlTavoli::fnItemByCode(box(CoverItemRow)->text()),
                                        .charged = chargeTyped().value_or(false)});
}
