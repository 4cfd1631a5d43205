/*
 * The dialog that edits one table's number, covers, type and waiter, on the frame that TableDialog
 * provides. fnInit fills the boxes from the table's record, opened in dcMain, and onOk validates
 * them and writes them back to that same record before closing. The type and waiter lists each
 * mirror a hidden text box. The hidden box is what the record is read into and written from. Any
 * change to the type box redraws a preview of the table's picture.
 */
#include "frmtavolo.h"

#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "mdltavoli.h"
#include "settings/itemdata.h"
#include "settings/mdlgraphic.h"
#include "settings/screentexts.h"
#include "widgets/lookupcombobox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

// The types the list offers; onOk falls back to the first one when the hidden box holds none of
// them.
const QStringList TableTypes = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                QStringLiteral("D"), QStringLiteral("E")};

// The preview box; showPreview centres the table picture inside it.
constexpr QSize PreviewSize{96, 96};

} // namespace

frmTavolo::frmTavolo(QWidget *parent)
    : TableDialog(QStringLiteral("frmTavolo"), parent)
{
    buildFields();
}

void frmTavolo::buildFields()
{
    QGridLayout *grid = fields();
    txtID = addTextBox(QStringLiteral("ID"), QStringLiteral("Integer"), 3, true);
    txtNumero = addTextBox(QStringLiteral("Numero"), QStringLiteral("Integer"), 3);
    txtCoperti = addTextBox(QStringLiteral("Coperti"), QStringLiteral("Integer"), 2);
    // The type and waiter boxes are hidden: they carry the record's values, while the lists show
    // them.
    txtTipo = addTextBox(QStringLiteral("Tipo"), QStringLiteral("Integer"), 5);
    txtTipo->hide();
    txtIDCameriere = addTextBox(QStringLiteral("IDCameriere"), QStringLiteral("Integer"), 5);
    txtIDCameriere->hide();
    for (QLineEdit *box : {txtID, txtNumero, txtCoperti})
        box->setFixedWidth(64);

    cmbTipo = new QComboBox(this);
    cmbTipo->setObjectName(QStringLiteral("cmbTipo"));
    cmbTipo->setFixedWidth(64);
    cmbCameriere = new LookupComboBox(this);
    cmbCameriere->setObjectName(QStringLiteral("cmbCameriere"));
    cmbCameriere->setMinimumWidth(220);

    picImmagine = new QLabel(this);
    picImmagine->setObjectName(QStringLiteral("picImmagine"));
    picImmagine->setFixedSize(PreviewSize);
    // A child of the preview box, so its move() coordinates are relative to that box.
    imgTavolo = new QLabel(picImmagine);
    imgTavolo->setObjectName(QStringLiteral("imgTavolo"));

    const QStringList names = {QStringLiteral("ID"), QStringLiteral("Numero"),
                               QStringLiteral("Coperti"), QStringLiteral("Tipo")};
    const QList<QWidget *> boxes = {txtID, txtNumero, txtCoperti, cmbTipo};
    // Rows 0 to 3 pair each caption with its field; the preview spans those four rows in column 2,
    // and the waiter row 4 spans columns 1 and 2.
    for (int row = 0; row < names.size(); ++row) {
        QLabel *caption = addCaption(names.at(row));
        caption->setBuddy(boxes.at(row));
        grid->addWidget(caption, row, 0);
        grid->addWidget(boxes.at(row), row, 1);
    }
    grid->addWidget(picImmagine, 0, 2, 4, 1, Qt::AlignCenter);
    QLabel *waiter = addCaption(QStringLiteral("Cameriere"));
    waiter->setBuddy(cmbCameriere);
    grid->addWidget(waiter, 4, 0);
    grid->addWidget(cmbCameriere, 4, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    setTabOrder(txtNumero, txtCoperti);
    setTabOrder(txtCoperti, cmbTipo);
    setTabOrder(cmbTipo, cmbCameriere);

    // The list and its hidden box follow each other: choosing writes the box, and a box
    // written from the record selects the entry.
    connect(cmbTipo, &QComboBox::activated, this,
            [this] { txtTipo->setText(cmbTipo->currentText()); });
    connect(txtTipo, &QLineEdit::textChanged, this, [this](const QString &type) {
        mdlIDE::fnSelectString(cmbTipo, type);
        showPreview();
    });
    connect(cmbCameriere, &QComboBox::activated, this,
            [this] { txtIDCameriere->setText(QString::number(cmbCameriere->currentKey())); });
    connect(txtIDCameriere, &QLineEdit::textChanged, this, &frmTavolo::selectWaiter);
}

void frmTavolo::applyLanguage()
{
    const ScreenTexts texts(objectName());
    applyFrameTexts(texts.title());
    for (const QString &key : {QStringLiteral("Numero"), QStringLiteral("Coperti"),
                               QStringLiteral("Tipo"), QStringLiteral("Cameriere")})
        findChild<QLabel *>(QStringLiteral("lbl") + key)->setText(texts.text(key));
    // The ID field's caption uses the "Codice" text, not "ID".
    findChild<QLabel *>(QStringLiteral("lblID"))->setText(texts.text(QStringLiteral("Codice")));
}

void frmTavolo::fnInit(const QVariant &)
{
    applyLanguage();
    // Refilled on each init with no entry selected, so showPreview reads the hidden box until a
    // record selects an entry.
    cmbTipo->clear();
    cmbTipo->addItems(TableTypes);
    cmbTipo->setCurrentIndex(-1);
    loadFrameGraphics();
    mdlGraphic::fnSetPointers(this);

    // The waiter list shows the tblAnagrafiche rows of the waiters category by surname and name.
    cmbCameriere->setLookup(RecordQuery{.table = QStringLiteral("tblAnagrafiche"),
                                        .where = QStringLiteral("IDCategoria = ?"),
                                        .values = {mdlFixedRows::CategoriaCamerieri}},
                            {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")}, true);

    // Writing the hidden boxes also selects the type and waiter entries through the connections in
    // buildFields; when the record does not open, every box stays empty.
    if (mdlTavoli::fnOpenTable(dcMain, tavolo())) {
        txtID->setText(dcMain.value(QStringLiteral("IDTavolo")).toString());
        txtNumero->setText(dcMain.value(QStringLiteral("iNumero")).toString());
        txtCoperti->setText(dcMain.value(QStringLiteral("iCoperti")).toString());
        txtTipo->setText(dcMain.value(QStringLiteral("sTipo")).toString());
        txtIDCameriere->setText(dcMain.value(QStringLiteral("IDCameriere")).toString());
    }
    // Called again because an empty type box fires no textChanged.
    showPreview();
    txtNumero->setFocus(Qt::OtherFocusReason);
    fitToContents();
}

void frmTavolo::showPreview()
{
    // The picture of an occupied table of the chosen type, centred in the box.
    imgTavolo->hide();
    // A selected list entry wins; at index -1 the hidden box's text is used.
    const QString type = cmbTipo->currentIndex() >= 0 ? cmbTipo->currentText() : txtTipo->text();
    mdlGraphic::fnLoadPicture(imgTavolo, mdlTavoli::fnTablePicture(type, 1));
    imgTavolo->adjustSize();
    // For example, a 64×64 picture in the 96×96 box lands at ((96-64)/2, (96-64)/2) = (16, 16).
    imgTavolo->move((picImmagine->width() - imgTavolo->width()) / 2,
                    (picImmagine->height() - imgTavolo->height()) / 2);
    imgTavolo->show();
}

void frmTavolo::selectWaiter()
{
    cmbCameriere->selectKey(txtIDCameriere->text().toLongLong());
}

bool frmTavolo::fnValidate()
{
    // Trims every line edit, hidden ones included, so a value of only spaces counts as empty.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->setText(box->text().trimmed());
    const ScreenTexts texts(objectName());
    const QString numberCaption = texts.text(QStringLiteral("Numero"));
    // An empty number is accepted, and toInt later turns it into 0.
    if (!txtNumero->text().isEmpty() && !mdlTavoli::fnIsCount(txtNumero->text())) {
        fieldError(QStringLiteral("Formato Dati"), numberCaption, txtNumero);
        return false;
    }
    if (!txtCoperti->text().isEmpty() && !mdlTavoli::fnIsCount(txtCoperti->text())) {
        fieldError(QStringLiteral("Formato Dati"), texts.text(QStringLiteral("Coperti")),
                   txtCoperti);
        return false;
    }

    // Numbers are unique within a room; a table without number (0) clashes with nobody.
    const int number = txtNumero->text().toInt();
    if (number == 0)
        return true;
    // The subquery finds this table's room, or room 0 when no record has this ID. For example,
    // number 5 with another room-2 table already numbered 5 counts 1 and is refused.
    QSqlQuery same(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(same);
    same.prepare(QStringLiteral(
        "SELECT COUNT(*) FROM tblTavoli WHERE iNumero = ? AND IDTavolo <> ? AND iSala = "
        "(SELECT COALESCE(MAX(iSala), 0) FROM tblTavoli WHERE IDTavolo = ?)"));
    same.addBindValue(number);
    same.addBindValue(tavolo());
    same.addBindValue(tavolo());
    // When the query fails, the number is accepted.
    if (same.exec() && same.next() && same.value(0).toInt() > 0) {
        fieldError(QStringLiteral("Record Duplicato"),
                   numberCaption + QStringLiteral(" : ") + QString::number(number), txtNumero);
        return false;
    }
    return true;
}

void frmTavolo::onOk()
{
    if (!fnValidate())
        return;
    // The hidden type box holds a type only once one was chosen or read; else the list's.
    QString type = txtTipo->text();
    // For example, an empty hidden box with no list entry selected writes type "A".
    if (!TableTypes.contains(type))
        type = cmbTipo->currentIndex() >= 0 ? cmbTipo->currentText() : TableTypes.first();
    // The lambda sets the fields on the open record; an empty waiter box writes 0.
    const bool written = writeTable(dcMain, [&](RecordSource &table) {
        table.setValue(QStringLiteral("iNumero"), txtNumero->text().toInt());
        table.setValue(QStringLiteral("iCoperti"), txtCoperti->text().toInt());
        table.setValue(QStringLiteral("sTipo"), type);
        table.setValue(QStringLiteral("IDCameriere"), txtIDCameriere->text().toLongLong());
    });
    // On a failed write the dialog stays open with the user's values.
    if (written)
        refreshAndClose();
}
