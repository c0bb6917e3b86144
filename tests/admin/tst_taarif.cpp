// The definitions window as a user meets it: each kind's list, adding, changing and removing terms.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include "admin/Taarif.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "data/Database.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::TestDatabase;

namespace {

namespace Texts {
// Most tests compare the whole list of recorded messages with one of these, so a changed word and
// an extra message both fail.
const QString duplicate = QStringLiteral("عبارت مورد نظر قبلا ثبت شده است");
const QString empty = QStringLiteral("عبارتی وارد نشده است");
const QString notEntry = QStringLiteral("این عبارت قبلا ثبت نشده است");
const QString added = QStringLiteral("عبارت مورد نظر با موفقیت ثبت گردید");
const QString edited = QStringLiteral("عبارت مورد نظر با موفقیت ویرایش گردید");
const QString removed = QStringLiteral("عبارت مورد نظر با موفقیت حذف گردید");
} // namespace Texts

// The kinds in the order offered, with the column that holds each list.
const QList<QPair<QString, QString>> kinds = {
    {QStringLiteral("منطقه"), QStringLiteral("mantaghe")},
    {QStringLiteral("وضعیت سند"), QStringLiteral("sanad")},
    {QStringLiteral("نوع کاربری"), QStringLiteral("karbari")},
    {QStringLiteral("موقعیت جغرافیایی"), QStringLiteral("position")},
    {QStringLiteral("مرحله پیشرفت"), QStringLiteral("pishraft")},
    {QStringLiteral("وضعیت سکونت"), QStringLiteral("vazeeyat_sokoonat")},
    {QStringLiteral("نوع ویلا"), QStringLiteral("villa_type")},
    {QStringLiteral("طبقه"), QStringLiteral("tabaghe")},
    {QStringLiteral("منبع اطلاعاتی"), QStringLiteral("manba")},
    {QStringLiteral("سرویس آشپزخانه"), QStringLiteral("ashpazkhane")},
    {QStringLiteral("کف پوش"), QStringLiteral("kafpoosh")},
    {QStringLiteral("نما"), QStringLiteral("nama")},
    {QStringLiteral("نوع پنجره ها"), QStringLiteral("panjereh")},
};

TDatabase& db()
{
    return TDatabase::instance();
}

// A row as an older save left it.
qint64 addRow(const Row& terms, const QVariant& log = {})
{
    Row row = terms;
    // These stamps differ from the pinned clock and from the user "ali", so a save that overwrote
    // them would show.
    row.append({QStringLiteral("setting_date"), QStringLiteral("1390/01/01")});
    row.append({QStringLiteral("setting_time"), QStringLiteral("10:00:00")});
    row.append({QStringLiteral("user_name"), QStringLiteral("old")});
    // Left at its default, the log is an invalid QVariant and is stored as NULL; the tests read
    // NULL here as "never changed".
    row.append({QStringLiteral("log"), log});
    return db().insert(QStringLiteral("setting"), row);
}

// A placeholder can bind a value but not a column name, so the name is put into the SQL text;
// callers pass only names fixed in this file.
QVariant cell(qint64 id, const QString& column)
{
    return db().scalar(QStringLiteral("SELECT `%1` FROM setting WHERE id_Setting = ?").arg(column), {id});
}

// Counts table rows, not list entries: removing a term empties one column and leaves this number
// as it was.
int rowCount()
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM setting")).toInt();
}

// Opens the window and finds its widgets by object name on each call. A widget renamed in the
// window makes findChild return null, and the helpers use the result unchecked. Tests add their
// rows before building a Form, so the rows are there when the window fills its list.
struct Form
{
    // Held by value: tests declare the Form after the database and the recorder, so the window is
    // destroyed before either of them.
    TF_Taarif w;

    Form() { w.show(); }
    QComboBox* kind() { return w.findChild<QComboBox*>(QStringLiteral("noe_taarif")); }
    QListWidget* list() { return w.findChild<QListWidget*>(QStringLiteral("meghdare_taarif")); }
    QLineEdit* edit() { return w.findChild<QLineEdit*>(QStringLiteral("Edit1")); }
    QPushButton* button(const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString label(const char* name) { return w.findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    // Keeps the order shown and any repeated terms, so comparisons cover both.
    QStringList terms()
    {
        QStringList t;
        for (int i = 0; i < list()->count(); ++i)
            t << list()->item(i)->text();
        return t;
    }
    // Sends a real mouse click instead of setting the current row, so the window reacts as it does
    // to a user. The row must exist, since the item is used without a check.
    void clickTerm(int row)
    {
        QListWidgetItem* item = list()->item(row);
        // Must come before the click: visualItemRect gives viewport coordinates, and the centre of
        // a row scrolled out of sight would lie outside the viewport.
        list()->scrollToItem(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
    }
    // isHidden() reports a button's own state even when its parent is not on screen. All three
    // buttons are checked, so a half-switched window satisfies neither adding() nor editing().
    bool adding()
    {
        return !button("BitBtn3")->isHidden() && button("BitBtn7")->isHidden() &&
               button("BitBtn6")->isHidden();
    }
    bool editing()
    {
        return button("BitBtn3")->isHidden() && !button("BitBtn7")->isHidden() &&
               !button("BitBtn6")->isHidden();
    }
};

} // namespace

// The main tests seed rows, work the window through its widgets, then compare three things: the
// message shown, the cells stored and the list on screen. Qt Test runs init() and cleanup() around
// each test function and each data row, so the pinned time and user hold for them all, while each
// test creates its own TestDatabase.
class TestTaarif : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The one-digit hour and minute also check the zero padding: 9:03:07 must be stored as
        // "09:03:07".
        Clock::setSource([] { return QDateTime(QDate(2019, 9, 27), QTime(9, 3, 7)); }); // 1398/07/05
        TestDatabase::actAs(QStringLiteral("ali"));
    }
    // Replaces the pinned source with an empty one, so the fixed time does not outlast the test.
    void cleanup() { Clock::setSource({}); }

    void kindsInOrder()
    {
        TestDatabase t;
        Form f;
        QStringList offered;
        for (int i = 0; i < f.kind()->count(); ++i)
            offered << f.kind()->itemText(i);
        QStringList expected;
        for (const auto& k : kinds)
            expected << k.first;
        QCOMPARE(offered, expected);
        QCOMPARE(f.kind()->currentText(), kinds.first().first);
        QCOMPARE(f.label("noe"), QStringLiteral("mantaghe"));
        QVERIFY(f.adding());
    }

    // Yields one data row per kind, 13 in all, named after the column so that a failure points to
    // the list concerned.
    void addLandsInItsColumn_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("column");
        for (const auto& k : kinds)
            QTest::newRow(qPrintable(k.second)) << k.first << k.second;
    }
    void addLandsInItsColumn()
    {
        QFETCH(QString, caption);
        QFETCH(QString, column);
        TestDatabase t;
        MessageRecorder messages;
        // A term of every list, so that a write to the wrong list would show.
        Row others;
        for (const auto& k : kinds)
            others.append({k.second, QStringLiteral("old ") + k.second});
        // One row carries all 13 terms, so each list starts with a single entry, such as "old
        // sanad" for sanad.
        addRow(others);
        Form f;
        // For the first kind the index is already 0, so nothing changes here and the list checked
        // is the one loaded on opening.
        f.kind()->setCurrentIndex(f.kind()->findText(caption));
        QCOMPARE(f.label("noe"), column);
        QCOMPARE(f.terms(), QStringList{QStringLiteral("old ") + column});

        f.edit()->setText(QStringLiteral("تازه"));
        f.button("BitBtn3")->click();
        QCOMPARE(messages.texts(), QStringList{Texts::added});
        QCOMPARE(messages.shown().first().icon, MessageIcon::None);
        QCOMPARE(f.terms(), (QStringList{QStringLiteral("old ") + column, QStringLiteral("تازه")}));
        QVERIFY(f.edit()->text().isEmpty());

        // The new row holds the term in its column, the stamps, and nothing else.
        const qint64 id = db().scalar(QStringLiteral("SELECT MAX(id_Setting) FROM setting")).toLongLong();
        // Two rows prove that the term went into a row of its own and not into the seeded one.
        QCOMPARE(rowCount(), 2);
        QCOMPARE(cell(id, column).toString(), QStringLiteral("تازه"));
        // The 12 other list columns must be NULL, not merely empty; the failure message names the
        // column.
        for (const auto& k : kinds)
            if (k.second != column)
                QVERIFY2(cell(id, k.second).isNull(), qPrintable(k.second));
        QCOMPARE(cell(id, QStringLiteral("setting_date")).toString(), QStringLiteral("1398/07/05"));
        QCOMPARE(cell(id, QStringLiteral("setting_time")).toString(), QStringLiteral("09:03:07"));
        QCOMPARE(cell(id, QStringLiteral("user_name")).toString(), QStringLiteral("ali"));
        QVERIFY(cell(id, QStringLiteral("log")).isNull());
        QVERIFY(cell(id, QStringLiteral("code_posti")).isNull());
    }

    // Each text is tried against a single stored term, "abc". Letter case is ignored when looking
    // for a duplicate, but a trailing blank counts as a difference.
    void addRefusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("same text") << "abc" << Texts::duplicate;
        QTest::newRow("other case") << "Abc" << Texts::duplicate;
        QTest::newRow("upper case") << "ABC" << Texts::duplicate;
        QTest::newRow("empty") << "" << Texts::empty;
        QTest::newRow("another term") << "abd" << Texts::added;
        QTest::newRow("a trailing blank is another term") << "abc " << Texts::added;
    }
    void addRefusals()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        TestDatabase t;
        MessageRecorder messages;
        addRow({{QStringLiteral("mantaghe"), QStringLiteral("abc")}});
        Form f;
        f.edit()->setText(text);
        f.button("BitBtn3")->click();
        QCOMPARE(messages.texts(), QStringList{message});
        // The expected message decides the rest: after an addition there are two rows, two entries
        // and an empty box; after a refusal one row, one entry and the text still in place.
        const bool stored = message == Texts::added;
        QCOMPARE(rowCount(), stored ? 2 : 1);
        // A refusal leaves the text and the list as they were.
        QCOMPARE(f.edit()->text(), stored ? QString() : text);
        QCOMPARE(f.terms().size(), stored ? 2 : 1);
    }

    // Two rows hold "north", so an update that matched on the text alone would change both; only
    // the clicked first entry may become "east".
    void changeRewritesTheFirstRowOnly()
    {
        TestDatabase t;
        MessageRecorder messages;
        const qint64 first = addRow({{QStringLiteral("mantaghe"), QStringLiteral("north")},
                                     {QStringLiteral("sanad"), QStringLiteral("s1")}});
        const qint64 second = addRow({{QStringLiteral("mantaghe"), QStringLiteral("north")}});
        addRow({{QStringLiteral("mantaghe"), QStringLiteral("south")}});
        Form f;
        QCOMPARE(f.terms(),
                 (QStringList{QStringLiteral("north"), QStringLiteral("north"), QStringLiteral("south")}));

        f.clickTerm(0);
        QVERIFY(f.editing());
        QCOMPARE(f.edit()->text(), QStringLiteral("north"));
        // This label keeps the clicked term while the edit box is being changed.
        QCOMPARE(f.label("meghdar_asli"), QStringLiteral("north"));

        // Unchanged text, another entry in other case, and an empty text are refused.
        const QList<QPair<QString, QString>> refusals = {{QStringLiteral("north"), Texts::duplicate},
                                                         {QStringLiteral("SOUTH"), Texts::duplicate},
                                                         {QString(), Texts::empty}};
        // The window must stay in editing mode after each refusal, which is why the next round can
        // press the button without clicking the term again.
        for (const auto& [text, message] : refusals) {
            // The recorder accumulates, so it is emptied before each press to leave only that
            // press's message.
            messages.clear();
            f.edit()->setText(text);
            f.button("BitBtn7")->click();
            QCOMPARE(messages.texts(), QStringList{message});
            QVERIFY(f.editing());
        }
        QVERIFY(cell(first, QStringLiteral("log")).isNull());

        messages.clear();
        f.edit()->setText(QStringLiteral("east"));
        f.button("BitBtn7")->click();
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        QCOMPARE(cell(first, QStringLiteral("mantaghe")).toString(), QStringLiteral("east"));
        QCOMPARE(cell(first, QStringLiteral("sanad")).toString(), QStringLiteral("s1"));
        // A change keeps the date, time and user of the first save; who changed the term and when
        // goes into the log alone.
        QCOMPARE(cell(first, QStringLiteral("setting_date")).toString(), QStringLiteral("1390/01/01"));
        QCOMPARE(cell(first, QStringLiteral("setting_time")).toString(), QStringLiteral("10:00:00"));
        QCOMPARE(cell(first, QStringLiteral("user_name")).toString(), QStringLiteral("old"));
        // One log entry is date, time and user joined by "***" and ended by CR LF, here built from
        // the pinned clock and "ali".
        QCOMPARE(cell(first, QStringLiteral("log")).toString(),
                 QStringLiteral("1398/07/05***09:03:07***ali\r\n"));
        QCOMPARE(cell(second, QStringLiteral("mantaghe")).toString(), QStringLiteral("north"));
        QVERIFY(cell(second, QStringLiteral("log")).isNull());
        QCOMPARE(rowCount(), 3);
        QCOMPARE(f.terms(),
                 (QStringList{QStringLiteral("east"), QStringLiteral("north"), QStringLiteral("south")}));
        QVERIFY(f.adding());
        QVERIFY(f.edit()->text().isEmpty());
    }

    // Removing a term sets its column to NULL and keeps the row, because the same row can hold
    // terms of other lists, here "s1" in sanad.
    void removeClearsOnlyThatColumn()
    {
        TestDatabase t;
        MessageRecorder messages;
        const qint64 row = addRow({{QStringLiteral("mantaghe"), QStringLiteral("north")},
                                   {QStringLiteral("sanad"), QStringLiteral("s1")}},
                                  QStringLiteral("earlier\r\n"));
        addRow({{QStringLiteral("mantaghe"), QStringLiteral("south")}});
        Form f;
        f.clickTerm(0);

        // An empty text gets the "not registered" message here, unlike adding and changing, which
        // have a message of their own for it.
        const QList<QPair<QString, QString>> refusals = {{QStringLiteral("west"), Texts::notEntry},
                                                         {QString(), Texts::notEntry}};
        for (const auto& [text, message] : refusals) {
            messages.clear();
            f.edit()->setText(text);
            f.button("BitBtn6")->click();
            QCOMPARE(messages.texts(), QStringList{message});
            QVERIFY(f.editing());
        }

        // Any entry of the list lets the removal go ahead; the clicked term is the one removed.
        messages.clear();
        // "South" passes the check as it equals the entry "south" apart from case, yet "north",
        // the term clicked, is the one that goes.
        f.edit()->setText(QStringLiteral("South"));
        f.button("BitBtn6")->click();
        QCOMPARE(messages.texts(), QStringList{Texts::removed});
        QVERIFY(cell(row, QStringLiteral("mantaghe")).isNull());
        QCOMPARE(cell(row, QStringLiteral("sanad")).toString(), QStringLiteral("s1"));
        QCOMPARE(cell(row, QStringLiteral("setting_date")).toString(), QStringLiteral("1390/01/01"));
        QCOMPARE(cell(row, QStringLiteral("user_name")).toString(), QStringLiteral("old"));
        // The new entry follows the earlier one, so a log that was replaced instead of extended
        // would fail.
        QCOMPARE(cell(row, QStringLiteral("log")).toString(),
                 QStringLiteral("earlier\r\n1398/07/05***09:03:07***ali\r\n"));
        QCOMPARE(rowCount(), 2);
        QCOMPARE(f.terms(), QStringList{QStringLiteral("south")});
        QVERIFY(f.adding());
    }

    // The clicked term is changed in the database behind the window's back, so the save finds
    // nothing to rewrite. It must neither report success nor fall back on the similar "North".
    void aVanishedTermChangesNoRow()
    {
        TestDatabase t;
        MessageRecorder messages;
        const qint64 row = addRow({{QStringLiteral("mantaghe"), QStringLiteral("north")}});
        addRow({{QStringLiteral("mantaghe"), QStringLiteral("North")}});
        Form f;
        f.clickTerm(0);
        // Another workstation renames it meanwhile; "North" matches only when letter case is ignored.
        db().exec(QStringLiteral("UPDATE setting SET mantaghe = 'west' WHERE id_Setting = ?"), {row});
        f.edit()->setText(QStringLiteral("east"));
        f.button("BitBtn7")->click();
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY(messages.texts().first() != Texts::edited);
        // A successful change writes a log entry, so no filled log means that no row was touched.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM setting WHERE log IS NOT NULL")).toInt(),
                 0);
        // "west" appears only if the list was read again from the database after the failed save.
        QCOMPARE(f.terms(), (QStringList{QStringLiteral("west"), QStringLiteral("North")}));
        QVERIFY(f.adding());
    }

    void editBoxBoundedByTheColumn()
    {
        TestDatabase t;
        Form f;
        QCOMPARE(f.edit()->maxLength(), 45);
        // testFlag() needs all the bits of Qt::Tool, some of which an ordinary window also has.
        QVERIFY(f.w.windowFlags().testFlag(Qt::Tool));
    }
};

// Creates the QApplication that widgets need, then runs the tests. The .moc include that follows
// is required because a Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTaarif)
#include "tst_taarif.moc"
