/*
 * Checks TextLimit, which caps a text box at a number of characters counted as code points, so an
 * emoji made of two UTF-16 units counts once. Box hides whether the widget is a QLineEdit, a
 * QPlainTextEdit or a QTextEdit, and makeBox builds one from the kind names that boxKinds lists,
 * so cases can run on all three. Text arrives by simulated typing, by pasting from the clipboard
 * or by inserting through the document. Afterwards the text must be cut at a whole character,
 * which hasLoneHalf checks by catching a split emoji.
 */
#include "settings/characterlimitvalidator.h"
#include "settings/keyfilter.h"
#include "settings/textlimit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>

namespace {

// One character outside the basic plane: two UTF-16 units, counted as a single character.
const QString Emoji = QString::fromUtf8("😀");

// The three kinds of text box, behind one small interface.
struct Box
{
    // Owns the widget, so the box is destroyed when the Box goes out of scope at the end of the
    // row.
    std::unique_ptr<QWidget> widget;

    QString text() const
    {
        if (auto *line = qobject_cast<QLineEdit *>(widget.get()))
            return line->text();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(widget.get()))
            return plain->toPlainText();
        // Anything else is taken as a QTextEdit, the third kind makeBox can build.
        return static_cast<QTextEdit *>(widget.get())->toPlainText();
    }

    void setText(const QString &text) const
    {
        if (auto *line = qobject_cast<QLineEdit *>(widget.get()))
            line->setText(text);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget.get()))
            plain->setPlainText(text);
        else
            static_cast<QTextEdit *>(widget.get())->setPlainText(text);
    }

    void moveCursor(int position) const
    {
        if (auto *line = qobject_cast<QLineEdit *>(widget.get())) {
            line->setCursorPosition(position);
            return;
        }
        // The multi-line boxes have no setCursorPosition, so a QTextCursor is placed on their
        // document and handed back to the widget.
        QTextCursor cursor(document());
        cursor.setPosition(position);
        if (auto *plain = qobject_cast<QPlainTextEdit *>(widget.get()))
            plain->setTextCursor(cursor);
        else
            static_cast<QTextEdit *>(widget.get())->setTextCursor(cursor);
    }

    void paste() const
    {
        if (auto *line = qobject_cast<QLineEdit *>(widget.get()))
            line->paste();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget.get()))
            plain->paste();
        else
            static_cast<QTextEdit *>(widget.get())->paste();
    }

    void undo() const
    {
        if (auto *line = qobject_cast<QLineEdit *>(widget.get()))
            line->undo();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget.get()))
            plain->undo();
        else
            static_cast<QTextEdit *>(widget.get())->undo();
    }

    // Null for a line box, which has no QTextDocument; only the plain and rich kinds reach code
    // that uses it.
    QTextDocument *document() const
    {
        if (auto *plain = qobject_cast<QPlainTextEdit *>(widget.get()))
            return plain->document();
        if (auto *rich = qobject_cast<QTextEdit *>(widget.get()))
            return rich->document();
        return nullptr;
    }
};

// Any kind other than line or plain gives a rich QTextEdit.
Box makeBox(const QString &kind)
{
    if (kind == QLatin1String("line"))
        return {std::make_unique<QLineEdit>()};
    if (kind == QLatin1String("plain"))
        return {std::make_unique<QPlainTextEdit>()};
    return {std::make_unique<QTextEdit>()};
}

// One character as a keyboard sends it: an emoji is one key with two UTF-16 units of text.
void typeCharacters(QWidget *box, const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        // Key_unknown with the character as event text leaves the text itself as the only thing to
        // insert.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                            Qt::NoModifier);
    }
}

// A high surrogate followed by a low one is a pair and is stepped over together. Any other
// surrogate unit is lone, so Emoji.front() on its own returns true.
bool hasLoneHalf(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

// Built once and shared by the data functions and by limitLiftedAndChanged.
const QStringList &boxKinds()
{
    static const QStringList kinds = {QStringLiteral("line"), QStringLiteral("plain"),
                                      QStringLiteral("rich")};
    return kinds;
}

} // namespace

class tst_TextLimit : public QObject
{
    Q_OBJECT

private slots:
    // Installed on qApp and parented to it, so it sees the events of all widgets and lives until
    // the application ends.
    void initTestCase() { qApp->installEventFilter(new KeyFilter(qApp)); }
    void characterCount_data();
    void characterCount();
    void insertions_data();
    void insertions();
    void textShownPastTheLimitLosesItsEnd_data();
    void textShownPastTheLimitLosesItsEnd();
    void trimmedPasteUndoesInOneStep();
    void limitLiftedAndChanged();
};

// Counts are in characters: città is five, a-emoji-b is three, and a lone surrogate still counts
// as one.
void tst_TextLimit::characterCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("basic plane") << QStringLiteral("città") << 5;
    QTest::newRow("emoji is one") << QStringLiteral("a") + Emoji + QStringLiteral("b") << 3;
    QTest::newRow("two emoji") << Emoji + Emoji << 2;
    QTest::newRow("lone half counts as itself") << QString(Emoji.front()) << 1;
}

void tst_TextLimit::characterCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(TextLimit::fnCharacterCount(text), count);
}

// Ten cases are crossed with the three box kinds, giving thirty rows named like "line, typed at
// the limit", plus two rows that insert straight into the document of the multi-line boxes. For
// example, with limit 5, abyz holds four characters, so only the 1 of 123 fits at the cursor,
// giving ab1yz. With limit 3, ab leaves room for one character, so exactly one whole emoji enters.
void tst_TextLimit::insertions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor"); // -1: at the end
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("after");

    const QString e = Emoji;
    struct Case
    {
        const char *name;
        int limit;
        QString before;
        int cursor;
        const char *how;
        QString inserted;
        QString after;
    };
    const QList<Case> cases = {
        {"typed within the limit", 5, QStringLiteral("abc"), -1, "type", QStringLiteral("d"),
         QStringLiteral("abcd")},
        {"typed at the limit", 5, QStringLiteral("abcde"), -1, "type", QStringLiteral("f"),
         QStringLiteral("abcde")},
        {"emoji fits as one character", 5, QStringLiteral("abcd"), -1, "type", e,
         QStringLiteral("abcd") + e},
        {"emoji at the limit refused whole", 5, QStringLiteral("abcde"), -1, "type", e,
         QStringLiteral("abcde")},
        {"emoji typed into the middle at the limit", 3, QStringLiteral("abc"), 1, "type", e,
         QStringLiteral("abc")},
        {"paste cut to what fits", 5, QStringLiteral("ab"), -1, "paste", QStringLiteral("cdefgh"),
         QStringLiteral("abcde")},
        {"paste into the middle keeps the tail", 5, QStringLiteral("abyz"), 2, "paste",
         QStringLiteral("123"), QStringLiteral("ab1yz")},
        {"paste cut before an emoji, not in it", 3, QStringLiteral("ab"), -1, "paste", e + e,
         QStringLiteral("ab") + e},
        {"paste of emoji counted whole", 4, QString(), -1, "paste",
         e + QStringLiteral("x") + e + QStringLiteral("yz"),
         e + QStringLiteral("x") + e + QStringLiteral("y")},
        {"ten thousand characters into a note", 255, QString(), -1, "paste",
         QString(10000, QLatin1Char('n')), QString(255, QLatin1Char('n'))},
    };
    for (const QString &kind : boxKinds()) {
        for (const Case &c : cases) {
            QTest::addRow("%s, %s", qPrintable(kind), c.name)
                << kind << c.limit << c.before << c.cursor << QString::fromLatin1(c.how)
                << c.inserted << c.after;
        }
    }
    // A drop or any other insertion through the document of a multi-line box.
    for (const char *kind : {"plain", "rich"}) {
        // Limit 4 with ab leaves room for two characters: c and the emoji fit, d is dropped,
        // giving abc followed by the emoji.
        QTest::addRow("%s, inserted through the document", kind)
            << QString::fromLatin1(kind) << 4 << QStringLiteral("ab") << -1
            << QStringLiteral("document") << QStringLiteral("c") + e + QStringLiteral("d")
            << QStringLiteral("abc") + e;
    }
}

void tst_TextLimit::insertions()
{
    QFETCH(QString, kind);
    QFETCH(int, limit);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, how);
    QFETCH(QString, inserted);
    QFETCH(QString, after);

    const Box box = makeBox(kind);
    // The limit is applied before the starting text is set, and fnLimitOf must report it back.
    TextLimit::fnApply(box.widget.get(), limit);
    QCOMPARE(TextLimit::fnLimitOf(box.widget.get()), limit);
    box.setText(before);
    box.moveCursor(cursor < 0 ? int(before.size()) : cursor);
    if (how == QLatin1String("type")) {
        typeCharacters(box.widget.get(), inserted);
    } else if (how == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(inserted);
        box.paste();
    } else {
        QTextCursor end(box.document());
        end.movePosition(QTextCursor::End);
        end.insertText(inserted);
    }
    QCOMPARE(box.text(), after);
    QVERIFY(!hasLoneHalf(box.text()));
}

void tst_TextLimit::textShownPastTheLimitLosesItsEnd_data()
{
    QTest::addColumn<QString>("kind");
    for (const QString &kind : boxKinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

// a followed by three emoji is four characters. With a limit of 3 the box keeps a and two emoji,
// cutting at a character boundary rather than after three UTF-16 units.
void tst_TextLimit::textShownPastTheLimitLosesItsEnd()
{
    QFETCH(QString, kind);
    const Box box = makeBox(kind);
    TextLimit::fnApply(box.widget.get(), 3);
    box.setText(QStringLiteral("a") + Emoji + Emoji + Emoji);
    QCOMPARE(box.text(), QStringLiteral("a") + Emoji + Emoji);
}

// Only the multi-line boxes are checked here. A single undo after a trimmed paste must restore ab,
// so the paste and its trim form one undo step.
void tst_TextLimit::trimmedPasteUndoesInOneStep()
{
    for (const char *kind : {"plain", "rich"}) {
        const Box box = makeBox(QString::fromLatin1(kind));
        TextLimit::fnApply(box.widget.get(), 4);
        box.setText(QStringLiteral("ab"));
        box.moveCursor(2);
        QGuiApplication::clipboard()->setText(QStringLiteral("cdefg"));
        box.paste();
        QCOMPARE(box.text(), QStringLiteral("abcd"));
        box.undo();
        QCOMPARE(box.text(), QStringLiteral("ab"));
    }
}

// A limit of 0 lifts the cap, as fnLimitOf and the untrimmed abcdef show.
void tst_TextLimit::limitLiftedAndChanged()
{
    for (const QString &kind : boxKinds()) {
        const Box box = makeBox(kind);
        TextLimit::fnApply(box.widget.get(), 2);
        TextLimit::fnApply(box.widget.get(), 4); // a second limit replaces the first
        box.setText(QStringLiteral("abcdef"));
        QCOMPARE(box.text(), QStringLiteral("abcd"));
        TextLimit::fnApply(box.widget.get(), 0);
        QCOMPARE(TextLimit::fnLimitOf(box.widget.get()), 0);
        box.setText(QStringLiteral("abcdef"));
        QCOMPARE(box.text(), QStringLiteral("abcdef"));
    }
    // A line box's validator is the limit's own, not one per call.
    QLineEdit line;
    TextLimit::fnApply(&line, 3);
    TextLimit::fnApply(&line, 5);
    // Two applies on the line box leave one CharacterLimitValidator child, and it holds the later
    // limit of 5.
    QCOMPARE(line.findChildren<CharacterLimitValidator *>().size(), 1);
    QCOMPARE(qobject_cast<const CharacterLimitValidator *>(line.validator())->characters(), 5);
}

// QTEST_MAIN builds a QApplication, which the widgets and the clipboard need.
QTEST_MAIN(tst_TextLimit)
#include "tst_textlimit.moc"
