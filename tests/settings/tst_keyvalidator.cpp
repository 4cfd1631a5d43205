/*
 * Tests the key validator that filters text input by each control's TagProperty, and the KeyFilter
 * that applies it to real events. initTestCase installs one KeyFilter on the whole application, so
 * typed keys, Ctrl+V, input-method text and drops all pass through it for the rest of the run.
 * fnValKeyFor(control, code) returns the character to insert, possibly changed in case or form, or
 * 0 when the key is refused, taking the control's current text into account. Most tests check both
 * that direct result and the text that actually ends up in the box.
 */
#include "settings/ckeyvalidator.h"
#include "settings/keyfilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The box is a child of parent and goes when the screen goes.
QLineEdit *taggedBox(QWidget *parent, const QString &tag, const QString &text = QString())
{
    auto *box = new QLineEdit(text, parent);
    box->setProperty(cKeyValidator::TagProperty, tag);
    return box;
}

// Types text key by key, accented letters included (QTest::keyClicks knows only ASCII); a
// character beyond the basic plane (an emoji) is one key, as a keyboard sends it.
void typeText(QWidget *widget, const QString &text)
{
    // toUcs4 yields one code point per character, so an emoji is sent as one key event with both
    // halves in its text.
    for (const char32_t c : text.toUcs4()) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                            Qt::NoModifier);
    }
}

// The code of one character, an emoji included.
int code(const char *character)
{
    // The first code point, so an emoji gives its full value above 0xFFFF, not one UTF-16 half.
    return int(QString::fromUtf8(character).toUcs4().front());
}

// The first half of an emoji, alone.
const int LoneHalf = QString::fromUtf8("😀").front().unicode();

} // namespace

class tst_KeyValidator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valKey_data();
    void valKey();
    void paste_data();
    void paste();
    void typing_data();
    void typing();
    void typedKeysGoThroughTheFilter();
    void nonTextControlsAreNeverFiltered();
    void editableComboUsesItsTag();
    void screenUsesItsFocusedControl();
    void timeSeparatorReplacingTheSelection();
    void committedTextIsFilteredByWholeCharacters_data();
    void committedTextIsFilteredByWholeCharacters();
    void dropsFollowThePasteRule_data();
    void dropsFollowThePasteRule();

private:
    KeyFilter *m_filter = nullptr;
};

void tst_KeyValidator::initTestCase()
{
    // Parented to the application and installed once, the filter stays active for every later
    // test.
    m_filter = new KeyFilter(qApp);
    qApp->installEventFilter(m_filter);
}

void tst_KeyValidator::valKey_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");

    // 0 is the result for a refused key.
    const int none = 0;
    QTest::newRow("CodFisc upper-cases") << "CodFisc"
                                         << "" << code("a") << code("A");
    QTest::newRow("CodFisc upper-cases accented") << "CodFisc"
                                                  << "" << code("è") << code("È");
    QTest::newRow("CodFisc refuses blank") << "CodFisc"
                                           << "" << code(" ") << none;
    QTest::newRow("Serial takes dash") << "Serial"
                                       << "" << code("-") << code("-");
    QTest::newRow("Serial upper-cases ñ") << "Serial"
                                          << "" << code("ñ") << code("Ñ");
    QTest::newRow("UCase refuses digit") << "UCase"
                                         << "" << code("1") << none;
    QTest::newRow("LCase lower-cases") << "LCase"
                                       << "" << code("Q") << code("q");
    QTest::newRow("LCase lower-cases accented") << "LCase"
                                                << "" << code("À") << code("à");
    QTest::newRow("LCase refuses digit") << "LCase"
                                         << "" << code("5") << none;
    // Currency turns a dot into a comma only while no separator is present; once "12,5" holds one,
    // either separator is refused, and a separator on an empty box is refused too.
    QTest::newRow("Currency dot to comma") << "Currency"
                                           << "12" << code(".") << code(",");
    QTest::newRow("Currency second comma") << "Currency"
                                           << "12,5" << code(",") << none;
    QTest::newRow("Currency second dot") << "Currency"
                                         << "12,5" << code(".") << none;
    QTest::newRow("Currency comma first") << "Currency"
                                          << "" << code(",") << none;
    QTest::newRow("Currency dot first") << "Currency"
                                        << "" << code(".") << none;
    QTest::newRow("Currency digit") << "Currency"
                                    << "" << code("7") << code("7");
    QTest::newRow("Currency letter") << "Currency"
                                     << "1" << code("e") << none;
    // Backspace (8) passes even on an empty Currency box, so refusing separators there does not
    // block editing keys.
    QTest::newRow("Currency backspace on empty") << "Currency"
                                                 << "" << 8 << 8;
    // Time turns a colon into a dot, and a colon already stored in the text counts as a separator
    // just as a dot does.
    QTest::newRow("Time colon to dot") << "Time"
                                       << "20" << code(":") << code(".");
    QTest::newRow("Time second dot") << "Time"
                                     << "12.3" << code(".") << none;
    QTest::newRow("Time colon after a dot") << "Time"
                                            << "12.3" << code(":") << none;
    QTest::newRow("Time dot after a stored colon") << "Time"
                                                   << "12:3" << code(".") << none;
    QTest::newRow("untagged takes an emoji") << ""
                                             << "" << code("😀") << code("😀");
    // Standard refuses the emoji as a whole code point and also refuses its lone first half.
    QTest::newRow("Standard refuses an emoji whole") << "Standard"
                                                     << "" << code("😀") << none;
    QTest::newRow("Standard refuses a lone half") << "Standard"
                                                  << "" << LoneHalf << none;
    QTest::newRow("UCase refuses an emoji") << "UCase"
                                            << "" << code("😀") << none;
    QTest::newRow("Date slash") << "Date"
                                << "" << code("/") << code("/");
    QTest::newRow("Date dot refused") << "Date"
                                      << "" << code(".") << none;
    QTest::newRow("Integer letter refused") << "Integer"
                                            << "" << code("a") << none;
    // Editing and clipboard control codes pass Integer unchanged.
    QTest::newRow("Integer backspace") << "Integer"
                                       << "12" << 8 << 8;
    QTest::newRow("Integer enter") << "Integer"
                                   << "12" << 13 << 13;
    QTest::newRow("Integer copy") << "Integer"
                                  << "12" << 3 << 3;
    QTest::newRow("Integer cut") << "Integer"
                                 << "12" << 24 << 24;
    QTest::newRow("Phone refuses plus") << "Phone"
                                        << "" << code("+") << none;
    QTest::newRow("Phone refuses blank") << "Phone"
                                         << "" << code(" ") << none;
    QTest::newRow("Phone takes bracket") << "Phone"
                                         << "" << code("(") << code("(");
    QTest::newRow("Dir takes backslash") << "Dir"
                                         << "" << code("\\") << code("\\");
    QTest::newRow("Dir takes blank") << "Dir"
                                     << "" << code(" ") << code(" ");
    QTest::newRow("Http refuses backslash") << "Http"
                                            << "" << code("\\") << none;
    QTest::newRow("Http refuses blank") << "Http"
                                        << "" << code(" ") << none;
    QTest::newRow("Standard takes pound sign") << "Standard"
                                               << "" << code("£") << code("£");
    QTest::newRow("Standard takes section sign") << "Standard"
                                                 << "" << code("§") << code("§");
    QTest::newRow("Standard refuses double quote") << "Standard"
                                                   << "" << code("\"") << none;
    QTest::newRow("Standard refuses brace") << "Standard"
                                            << "" << code("{") << none;
    QTest::newRow("Standard refuses bar") << "Standard"
                                          << "" << code("|") << none;
    QTest::newRow("Standard refuses tilde") << "Standard"
                                            << "" << code("~") << none;
    QTest::newRow("Standard refuses grave") << "Standard"
                                            << "" << code("`") << none;
    QTest::newRow("Standard refuses backslash") << "Standard"
                                                << "" << code("\\") << none;
    // Locked refuses everything, control codes for backspace and copy included.
    QTest::newRow("Locked swallows letters") << "Locked"
                                             << "abc" << code("a") << none;
    QTest::newRow("Locked swallows backspace") << "Locked"
                                               << "abc" << 8 << none;
    QTest::newRow("Locked swallows copy") << "Locked"
                                          << "abc" << 3 << none;
    // An empty or unknown tag, or one spelled in a different case such as "integer", filters
    // nothing.
    QTest::newRow("no Tag filters nothing") << ""
                                            << "" << code("\"") << code("\"");
    QTest::newRow("unknown Tag filters nothing") << "Qualsiasi"
                                                 << "" << code("~") << code("~");
    QTest::newRow("Tag compared exactly") << "integer"
                                          << "" << code("a") << code("a");
}

void tst_KeyValidator::valKey()
{
    QFETCH(QString, tag);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, expected);
    QWidget screen;
    QLineEdit *box = taggedBox(&screen, tag, text);
    // The box holds the row's text, which decides cases such as a second separator.
    QCOMPARE(cKeyValidator::instance().fnValKeyFor(box, key), expected);
}

void tst_KeyValidator::paste_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("pastes");

    QTest::newRow("Integer digits") << "Integer"
                                    << "12345" << true;
    QTest::newRow("Integer digits then letter") << "Integer"
                                                << "123a" << false;
    QTest::newRow("CodFisc upper case") << "CodFisc"
                                        << "RSSMRA80A01H501U" << true;
    QTest::newRow("CodFisc lower case refused whole") << "CodFisc"
                                                      << "rssmra80a01h501u" << false;
    QTest::newRow("Currency with dot refused") << "Currency"
                                               << "12.50" << false;
    QTest::newRow("Time with colon") << "Time"
                                     << "20:30" << true;
    QTest::newRow("empty clipboard passes") << "Integer"
                                            << "" << true;
    QTest::newRow("Locked never pastes") << "Locked"
                                         << "1" << false;
    QTest::newRow("Standard with an emoji refused") << "Standard"
                                                    << "ciao😀" << false;
    QTest::newRow("untagged takes an emoji") << ""
                                             << "ciao😀" << true;
}

void tst_KeyValidator::paste()
{
    QFETCH(QString, tag);
    QFETCH(QString, clipboard);
    QFETCH(bool, pastes);

    QWidget screen;
    // Starting from "9" makes an appended paste visible.
    QLineEdit *box = taggedBox(&screen, tag, QStringLiteral("9"));
    QGuiApplication::clipboard()->setText(clipboard);
    // A paste is judged on the whole clipboard: one refused character refuses it all, and an empty
    // clipboard passes.
    QCOMPARE(cKeyValidator::instance().fnValKeyFor(box, cKeyValidator::KeyPaste),
             pastes ? cKeyValidator::KeyPaste : 0);

    // The same through a real Ctrl+V on the box.
    box->setFocus();
    // end(false) puts the cursor at the end without selecting, so Ctrl+V appends instead of
    // replacing.
    box->end(false);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), pastes ? QStringLiteral("9") + clipboard : QStringLiteral("9"));
}

void tst_KeyValidator::typing_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Currency") << "Currency"
                              << "12.5"
                              << "12,5";
    // Each separator after the first is dropped while digits stay: "1,2.3,4" becomes "1,234".
    QTest::newRow("Currency second separator") << "Currency"
                                               << "1,2.3,4"
                                               << "1,234";
    // A leading dot is refused, leaving only "5".
    QTest::newRow("Currency leading separator") << "Currency"
                                                << ".5"
                                                << "5";
    QTest::newRow("Time") << "Time"
                          << "20:30"
                          << "20.30";
    QTest::newRow("Time second separator") << "Time"
                                           << "12..5"
                                           << "12.5";
    QTest::newRow("Time colon and dot") << "Time"
                                        << "12:.5"
                                        << "12.5";
    QTest::newRow("emoji whole in an untagged box") << ""
                                                    << "a😀b"
                                                    << "a😀b";
    QTest::newRow("emoji refused whole in a Standard box") << "Standard"
                                                           << "a😀b"
                                                           << "ab";
    QTest::newRow("CodFisc") << "CodFisc"
                             << "rssmra80"
                             << "RSSMRA80";
    QTest::newRow("UCase accented") << "UCase"
                                    << "città"
                                    << "CITTÀ";
    QTest::newRow("Integer") << "Integer"
                             << "1a2b3"
                             << "123";
    // Phone drops the plus and the blanks but keeps brackets and the dash.
    QTest::newRow("Phone") << "Phone"
                           << "+39 (02) 555-1"
                           << "39(02)555-1";
    QTest::newRow("untagged") << ""
                              << "\"{x}\""
                              << "\"{x}\"";
}

void tst_KeyValidator::typing()
{
    QFETCH(QString, tag);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QWidget screen;
    QLineEdit *box = taggedBox(&screen, tag);
    typeText(box, typed);
    QCOMPARE(box->text(), shown);
}

void tst_KeyValidator::typedKeysGoThroughTheFilter()
{
    QWidget screen;
    QLineEdit *box = taggedBox(&screen, QStringLiteral("Integer"), QStringLiteral("123"));
    box->end(false);
    // Real Backspace and Delete reach the filter and still work in an Integer box.
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("12"));
    box->home(false);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), QStringLiteral("2"));

    QLineEdit *locked = taggedBox(&screen, QStringLiteral("Locked"), QStringLiteral("abc"));
    locked->end(false);
    // In a Locked box typing, Backspace, and Home followed by Delete all leave "abc" as it was.
    QTest::keyClicks(locked, QStringLiteral("x"));
    QTest::keyClick(locked, Qt::Key_Backspace);
    QTest::keyClick(locked, Qt::Key_Home);
    QTest::keyClick(locked, Qt::Key_Delete);
    QCOMPARE(locked->text(), QStringLiteral("abc"));
}

void tst_KeyValidator::nonTextControlsAreNeverFiltered()
{
    QWidget screen;
    auto *check = new QCheckBox(&screen);
    check->setProperty(cKeyValidator::TagProperty, QStringLiteral("Locked"));
    auto *button = new QPushButton(&screen);
    button->setProperty(cKeyValidator::TagProperty, QStringLiteral("Integer"));
    const cKeyValidator &validator = cKeyValidator::instance();
    // A check box, a push button and a null control get the key back unchanged whatever their tag
    // says.
    QCOMPARE(validator.fnValKeyFor(check, code("a")), code("a"));
    QCOMPARE(validator.fnValKeyFor(button, code("a")), code("a"));
    QCOMPARE(validator.fnValKeyFor(nullptr, code("a")), code("a"));

    // A space on a focused check box still ticks it.
    QTest::keyClick(check, Qt::Key_Space);
    QVERIFY(check->isChecked());
}

void tst_KeyValidator::editableComboUsesItsTag()
{
    QWidget screen;
    auto *combo = new QComboBox(&screen);
    combo->setEditable(true);
    combo->setProperty(cKeyValidator::TagProperty, QStringLiteral("UCase"));
    // An editable combo follows its tag: "roma1" is upper-cased and the digit refused, giving
    // "ROMA".
    QTest::keyClicks(combo, QStringLiteral("roma1"));
    QCOMPARE(combo->currentText(), QStringLiteral("ROMA"));

    auto *dropDownList = new QComboBox(&screen);
    dropDownList->setProperty(cKeyValidator::TagProperty, QStringLiteral("Locked"));
    // A combo that is not editable is not filtered even when tagged Locked.
    QCOMPARE(cKeyValidator::instance().fnValKeyFor(dropDownList, code("a")), code("a"));
}

void tst_KeyValidator::screenUsesItsFocusedControl()
{
    QWidget screen;
    QLineEdit *integer = taggedBox(&screen, QStringLiteral("Integer"));
    QLineEdit *upper = taggedBox(&screen, QStringLiteral("UCase"));
    screen.show();
    // The window must be active for setFocus to give focus; fnValKey on the screen then uses the
    // focused child's tag.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    integer->setFocus();
    QCOMPARE(cKeyValidator::instance().fnValKey(&screen, code("a")), 0);
    upper->setFocus();
    QCOMPARE(cKeyValidator::instance().fnValKey(&screen, code("a")), code("A"));
}

void tst_KeyValidator::timeSeparatorReplacingTheSelection()
{
    QWidget screen;
    QLineEdit *box = taggedBox(&screen, QStringLiteral("Time"), QStringLiteral("12.30"));
    // The selected separator goes with the key that replaces it.
    box->setSelection(2, 1);
    typeText(box, QStringLiteral(":"));
    QCOMPARE(box->text(), QStringLiteral("12.30"));
    // Selection (1, 2) covers "2."; the typed dot replaces both, giving "1.30".
    box->setSelection(1, 2);
    typeText(box, QStringLiteral("."));
    QCOMPARE(box->text(), QStringLiteral("1.30"));
}

void tst_KeyValidator::committedTextIsFilteredByWholeCharacters_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("untagged") << ""
                              << "a😀b"
                              << "a😀b";
    QTest::newRow("Standard") << "Standard"
                              << "a😀b"
                              << "ab";
    QTest::newRow("CodFisc changes and refuses") << "CodFisc"
                                                 << "x😀y"
                                                 << "XY";
}

// Text from an input method (a composed character, an emoji picker) arrives in one event.
void tst_KeyValidator::committedTextIsFilteredByWholeCharacters()
{
    QFETCH(QString, tag);
    QFETCH(QString, committed);
    QFETCH(QString, shown);
    QWidget screen;
    QLineEdit *box = taggedBox(&screen, tag);
    // The whole commit string arrives in one event and is filtered code point by code point: under
    // CodFisc, "x😀y" keeps and upper-cases the letters and drops the emoji, giving "XY".
    QInputMethodEvent event;
    event.setCommitString(committed);
    QApplication::sendEvent(box, &event);
    QCOMPARE(box->text(), shown);
}

void tst_KeyValidator::dropsFollowThePasteRule_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<bool>("taken");
    QTest::newRow("Integer digits") << "Integer"
                                    << "42" << true;
    QTest::newRow("Integer letters") << "Integer"
                                     << "4a" << false;
    QTest::newRow("Standard emoji") << "Standard"
                                    << "ok😀" << false;
    QTest::newRow("untagged") << ""
                              << "ok😀" << true;
}

void tst_KeyValidator::dropsFollowThePasteRule()
{
    QFETCH(QString, tag);
    QFETCH(QString, dropped);
    QFETCH(bool, taken);
    QWidget screen;
    QLineEdit *line = taggedBox(&screen, tag);
    auto *notes = new QPlainTextEdit(&screen);
    notes->setProperty(cKeyValidator::TagProperty, tag);
    screen.resize(300, 200);
    notes->setGeometry(0, 40, 300, 150);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // A line edit takes drops itself, while a QPlainTextEdit takes them on its viewport.
    for (QWidget *target : {static_cast<QWidget *>(line), notes->viewport()}) {
        QMimeData data;
        data.setText(dropped);
        const QPointF centre = QRectF(target->rect()).center();
        // Enter, move and drop are sent in the order a real drag delivers them, all at the
        // target's centre.
        QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    // A drop follows the paste rule: both controls hold the whole dropped text or stay empty.
    QCOMPARE(line->text(), taken ? dropped : QString());
    QCOMPARE(notes->toPlainText(), taken ? dropped : QString());
}

QTEST_MAIN(tst_KeyValidator)
#include "tst_keyvalidator.moc"
