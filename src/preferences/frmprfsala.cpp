#include "frmprfsala.h"

#include "dining/kitchenticket.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdlpreferences.h"
#include "settings/screentexts.h"

#include <QLineEdit>

namespace {

constexpr int Rooms = 4;

} // namespace

frmPrfSala::frmPrfSala(QWidget *parent)
    : PreferenceDialog(QStringLiteral("frmPrfSala"), QStringLiteral("gifSala.gif"), parent)
{}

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
    return rows;
}

bool frmPrfSala::fnWrite()
{
    QList<IniFile::Entry> entries;
    for (int room = 0; room < Rooms; ++room)
        entries.append({QStringLiteral("PERCORSI"),
                        mdlPreferences::fnRoomPictureKey(floorPlanWord(), room),
                        box(room)->text()});
    entries.append(
        {KitchenTicket::SettingsSection, KitchenTicket::SettingsKey, box(Rooms)->text()});
    return mdlAPI::fnWriteINIKeys(entries, AppState::instance().settingsFile);
}
