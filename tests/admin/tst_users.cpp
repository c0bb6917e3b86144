// The users window and its picker as a user meets them: checks, adding, editing, deleting, picking.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include "admin/User_log.h"
#include "admin/Users.h"
#include "admin/jostojoo_users.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "common/ShamsiDate.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "data/RecordEdit.h"
#include "data/Users.h"
#include "support/MessageRecorder.h"
#include "support/SecondWorkstation.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::SecondWorkstation;
using test::TestDatabase;

namespace {

// Asks for the instance at each call, so no helper or test here keeps a reference of its own
// beyond one statement.
TDatabase& db()
{
    return TDatabase::instance();
}

namespace Texts {
// The expected wording is written out here instead of being taken from the program, so a changed
// message in the window makes a comparison fail.
const QString noName = QStringLiteral("نام و نام خانوادگی وارد نشده است");
const QString noUsername = QStringLiteral("نام کاربری وارد نشده است");
const QString noPass = QStringLiteral("کلمه عبور وارد نشده است");
const QString noPass2 = QStringLiteral("تکرار کلمه عبور وارد نشده است");
const QString passMismatch = QStringLiteral("کلمه عبور با تکرار آن مغایرت دارد");
const QString loginTaken = QStringLiteral("این نام کاربری قبلا ثبت شده است");
const QString added = QStringLiteral("اطلاعات با موفقیت ثبت گردید");
const QString edited = QStringLiteral("اطلاعات با موفقیت ویرایش گردید");
const QString confirmDelete = QStringLiteral("آیا از حذف نمودن کاربر مورد نظر اطمینان دارید؟");
const QString lastAccount =
    QStringLiteral("ابتدا کاربر دیگری تعریف نمایید، سپس اقدام به حذف این کاربر بفرمایید");
const QString deleted = QStringLiteral("اطلاعات مورد نظر حذف گردید");
// This text and the two log texts below end in a blank because the name is appended directly, as
// in addLog + name, and logRows() looks for the whole result.
const QString addLog = QStringLiteral("افزودن کابر جدید ");
const QString editLog = QStringLiteral("ویرایش کاربر ");
const QString deleteLog = QStringLiteral("حذف کاربر ");
const QString lastAdministrator = QStringLiteral("حداقل یک کاربر باید دسترسی تنظیمات را داشته باشد");
const QString refused = QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!");
} // namespace Texts

// The built-in administrator of a new database.
constexpr qint64 builtInAdmin = 2;

// The test is logged in to the account of this id.
void logInAs(qint64 id)
{
    // Both fields are set from the same row, so the id and the name agree at login. The account
    // must already exist, so call this after the TestDatabase is built and the account is added.
    appState().userId = id;
    appState().username =
        db().scalar(QStringLiteral("SELECT user_name FROM user WHERE id_user = ?"), {id}).toString();
}

// These are object names of check boxes, not column names. The two can differ: ticking sabt_melk
// sets the column sabt_file, as addStoresHashedAccount checks. Use the column's own name with
// column().
const QStringList rightBoxes = {QStringLiteral("sabt_melk"),     QStringLiteral("jostojoo_melk"),
                                QStringLiteral("jostojoo_pish"), QStringLiteral("hesabdari"),
                                QStringLiteral("sms"),           QStringLiteral("tanzimat")};

// Inserts the row directly, past the form's checks, so a test can create twins or odd login names.
// The password is the hash of the login plus "-pw". Omitted log and info are stored as NULL, which
// the log and notes checks rely on. The sms right is given (-1) and the other rights keep their
// column defaults, so tests can take sms away or add tanzimat and know it is a change.
qint64 addAccount(const QString& login, const QString& name, const QVariant& log = {},
                  const QVariant& info = {})
{
    return db().insert(QStringLiteral("user"),
                       {{QStringLiteral("user_name"), login},
                        {QStringLiteral("password"), PasswordHash::make(login + QStringLiteral("-pw"))},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("info"), info},
                        {QStringLiteral("log"), log},
                        {QStringLiteral("sms"), -1}});
}

// Every column of an account, for before-and-after comparisons.
QVariantList rowOf(qint64 id)
{
    // A missing account gives an empty list, which is how a test sees whether a row still exists.
    // The values come in table order, and officeKeepsAnAdministrator relies on the id being the
    // first.
    QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM user WHERE id_user = ?"), {id});
    QVariantList values;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i);
    return values;
}

QVariant column(qint64 id, const QString& name)
{
    // A column name cannot be bound as a value, so it is put into the statement text; pass fixed
    // column names from the tests. The id is bound.
    return db().scalar(QStringLiteral("SELECT `%1` FROM user WHERE id_user = ?").arg(name), {id});
}

QStringList logins()
{
    // Ordering by id gives the order of creation, so tests can compare the whole list. Twins
    // appear twice, and a NULL login reads as an empty string.
    QSqlQuery q = db().exec(QStringLiteral("SELECT user_name FROM user ORDER BY id_user"));
    QStringList list;
    while (q.next())
        list << q.value(0).toString();
    return list;
}

// Matches the whole info text, so a test must build it exactly, for example editLog + "Ali B".
int logRows(const QString& info)
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM user_log WHERE info = ?"), {info}).toInt();
}

// Drives one users window through its child widgets, found by object name. BitBtn1 saves an edit,
// BitBtn2 opens the picker, BitBtn3 opens the user log, BitBtn4 adds and BitBtn6 deletes.
// findChild gives null for a name or type that does not match, and the helpers use the result
// unchecked, so a renamed widget crashes the test instead of failing a comparison.
struct Form
{
    TF_Users w;

    QLineEdit* edit(const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPlainTextEdit* info() { return w.findChild<QPlainTextEdit*>(QStringLiteral("info")); }
    QPushButton* button(const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QCheckBox* box(const QString& name) { return w.findChild<QCheckBox*>(name); }

    // Sets all five text fields, so omitted notes clear the notes box. The right boxes are left
    // alone; a test ticks them itself.
    void fill(const QString& name, const QString& login, const QString& p1, const QString& p2,
              const QString& notes = {})
    {
        edit("name1")->setText(name);
        edit("username")->setText(login);
        edit("pass1")->setText(p1);
        edit("pass2")->setText(p2);
        info()->setPlainText(notes);
    }
    // A Qt button ignores click() while it is disabled. A click in the wrong state therefore shows
    // up as a missing message, not as an error here.
    void click(const char* name) { button(name)->click(); }
    // An account is being edited: save and delete are enabled and add is not. The mode is read
    // from the buttons alone, so refused input still in the boxes does not matter.
    bool loaded()
    {
        return button("BitBtn1")->isEnabled() && button("BitBtn6")->isEnabled() &&
               !button("BitBtn4")->isEnabled();
    }
    // The window is ready to add. This looks at the buttons and not at the text, so it also holds
    // after a refused add with every box still filled. It is not simply !loaded(): a mixed set of
    // enabled buttons fails both.
    bool blank()
    {
        return !button("BitBtn1")->isEnabled() && !button("BitBtn6")->isEnabled() &&
               button("BitBtn4")->isEnabled();
    }

    // The click returns while the picker is still open, so the caller can go on to use it. The
    // window comes from the registry, and the result is null when no picker is registered.
    TF_jostojoo_users* openPicker()
    {
        click("BitBtn2");
        return WindowRegistry::current<TF_jostojoo_users>();
    }
    // Picks the account with exactly this login name through the picker, as a user does.
    bool pick(const QString& login)
    {
        TF_jostojoo_users* picker = openPicker();
        if (!picker || !picker->isVisible())
            return false;
        // Setting the text runs the search, which narrows the rows by fragment and may leave
        // several, so the exact login still has to be found below.
        picker->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(login);
        auto* grid = picker->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            // Column 1 holds the login name. The comparison is exact, so "ali" does not pick "Ali"
            // or "ali2". With twins the first row shown wins, which is why a test that needs one
            // certain twin calls loadUser() with its id.
            if (grid->model()->index(r, 1).data().toString() == login) {
                grid->setCurrentIndex(grid->model()->index(r, 0));
                // Return in the grid picks the current row, so the row must be made current first.
                // A picker that stays visible afterwards counts as a failed pick.
                QTest::keyClick(grid, Qt::Key_Return);
                return !picker->isVisible();
            }
        }
        return false;
    }
};

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one and
// each data row; a slot ending in _data supplies the rows for its namesake. Every test builds its
// own TestDatabase, which starts with the single account "1", and declares it before the Form, so
// the window is destroyed while the database still exists. The clock, the application state and
// the window registry are global and shared between tests.
class TestUsers : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A fixed time makes the stored date and time predictable: an account added now carries
        // 1398/07/05 and 09:03:07.
        Clock::setSource([] { return QDateTime(QDate(2019, 9, 27), QTime(9, 3, 7)); }); // 1398/07/05
        // This name matches the 1 that ends the expected log lines, such as
        // 1398/10/12***14:05:06***1. The user id is not set here; tests about a session's rights
        // call logInAs().
        appState().username = QStringLiteral("1");
    }
    // Runs after a failed test too, so neither the fixed time from init() nor a later one set
    // inside a test stays in place.
    void cleanup() { Clock::setSource({}); }

    // Each row has the input that earlier checks want and breaks a later one. "no repeat" also has
    // two different passwords, yet expects the missing-repeat message, so emptiness must be
    // checked before the comparison.
    void refusalsInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("pass1");
        QTest::addColumn<QString>("pass2");
        QTest::addColumn<QString>("message");
        const QString n = QStringLiteral("نام"), u = QStringLiteral("user"), p = QStringLiteral("pw");
        // Several checks would fail here; only the message about the name, the first of them, may
        // appear.
        QTest::newRow("all empty") << ""
                                   << ""
                                   << ""
                                   << "" << Texts::noName;
        QTest::newRow("no login") << n << "" << p << p << Texts::noUsername;
        QTest::newRow("no password") << n << u << "" << p << Texts::noPass;
        QTest::newRow("no repeat") << n << u << p << "" << Texts::noPass2;
        QTest::newRow("differ by case") << n << u << "abc"
                                        << "Abc" << Texts::passMismatch;
        // "abc" and "abc " must count as different, so the window may not trim passwords before it
        // compares them.
        QTest::newRow("differ by a blank") << n << u << "abc"
                                           << "abc " << Texts::passMismatch;
        // "1" is the login of the account a new database already holds, so the rest of the input
        // can be valid and the login is the only reason to refuse.
        QTest::newRow("login held") << n << "1" << p << p << Texts::loginTaken;
    }
    void refusalsInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, login);
        QFETCH(QString, pass1);
        QFETCH(QString, pass2);
        QFETCH(QString, message);
        TestDatabase t;
        MessageRecorder messages;
        Form f;
        f.fill(name, login, pass1, pass2);
        f.click("BitBtn4");
        // Comparing the whole list also proves that one message was shown and that no second check
        // spoke after the first refusal.
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown().first().icon, MessageIcon::None);
        QCOMPARE(logins(), QStringList{QStringLiteral("1")});
        // A refused add must leave no trace in the user log, not only no account.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt(), 0);
        // A refusal leaves the boxes and the state as they were.
        QCOMPARE(f.edit("name1")->text(), name);
        // The password boxes keep their text as well, so the user can correct one field without
        // typing everything again.
        QCOMPARE(f.edit("pass2")->text(), pass2);
        QVERIFY(f.blank());
    }

    void addStoresHashedAccount()
    {
        TestDatabase t;
        MessageRecorder messages;
        Form f;
        const QString name = QStringLiteral("علی رضایی");
        // The password is two blanks. It must pass the empty check and be stored untrimmed, which
        // the verify calls below confirm from both sides.
        f.fill(name, QStringLiteral("ali"), QStringLiteral("  "), QStringLiteral("  "),
               QStringLiteral("notes"));
        f.box(QStringLiteral("sabt_melk"))->setChecked(true);
        f.box(QStringLiteral("sms"))->setChecked(true);
        f.click("BitBtn4");
        QCOMPARE(messages.texts(), QStringList{Texts::added});

        QSqlQuery q =
            db().exec(QStringLiteral("SELECT id_user, name, password, info, user_date, user_time, log, "
                                     "sabt_file, jostojoo_file, jostojoo_pish, sms, hesabdari, tanzimat "
                                     "FROM user WHERE user_name = 'ali'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), name);
        const QString stored = q.value(2).toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(QStringLiteral("  "), stored)); // blanks are a password
        QVERIFY(!PasswordHash::verify(QString(), stored));
        QCOMPARE(q.value(3).toString(), QStringLiteral("notes"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("1398/07/05"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("09:03:07"));
        // A new account's log is exactly this text, with no line end. The first edit appends
        // directly after it, as editSavesThePickedAccountOnly checks.
        QCOMPARE(q.value(6).toString(), QStringLiteral("1///"));
        QVariantList rights;
        // Columns 7 to 12 of the SELECT are the six rights, so their order there decides the
        // expected list. The ticked sabt_melk and sms land at positions 0 and 3 as -1, and the
        // unticked ones read as 0.
        for (int i = 7; i < 13; ++i)
            rights << q.value(i).toInt();
        QCOMPARE(rights, (QVariantList{-1, 0, 0, -1, 0, 0})); // sabt_file, ..., sms is the fourth column
        QCOMPARE(logRows(Texts::addLog + name), 1);
        // Guards the constant itself: without the final blank, the text and the name would run
        // together in the expected log entry.
        QVERIFY(Texts::addLog.endsWith(QLatin1Char(' ')));

        // The form is blank again.
        QVERIFY(f.edit("name1")->text().isEmpty() && f.edit("pass1")->text().isEmpty());
        QVERIFY(f.info()->toPlainText().isEmpty());
        for (const QString& b : rightBoxes)
            QVERIFY(!f.box(b)->isChecked());
        QVERIFY(f.blank());

        // Same full name, login names compared exactly: "Ali" is another login name, "ali" is taken.
        messages.clear();
        f.fill(name, QStringLiteral("Ali"), QStringLiteral("x"), QStringLiteral("x"));
        f.click("BitBtn4");
        QCOMPARE(messages.texts(), QStringList{Texts::added});
        // BINARY makes the database compare exactly; under a collation that ignores case, 'Ali'
        // would also match the row of 'ali'. Notes left empty on an add are stored as NULL, while
        // an edit that clears existing notes stores an empty string.
        QVERIFY(db().scalar(QStringLiteral("SELECT info IS NULL FROM user WHERE BINARY user_name = 'Ali'"))
                    .toBool());
        messages.clear();
        // The full name is new and the login is not, so the refusal must come from the login. The
        // earlier add showed the reverse: a repeated full name is accepted.
        f.fill(QStringLiteral("other"), QStringLiteral("ali"), QStringLiteral("x"), QStringLiteral("x"));
        f.click("BitBtn4");
        QCOMPARE(messages.texts(), QStringList{Texts::loginTaken});
        QCOMPARE(logins(), (QStringList{QStringLiteral("1"), QStringLiteral("ali"), QStringLiteral("Ali")}));
    }

    void editSavesThePickedAccountOnly()
    {
        TestDatabase t;
        MessageRecorder messages;
        const qint64 ali =
            addAccount(QStringLiteral("ali"), QStringLiteral("Ali A"), QVariant(), QStringLiteral("n1"));
        const qint64 reza =
            addAccount(QStringLiteral("reza"), QStringLiteral("Reza R"), QStringLiteral("1///"));
        // The whole row is kept so that any write to the second account shows up, in whatever
        // column it falls.
        const QVariantList rezaBefore = rowOf(reza);
        const QString hash = column(ali, QStringLiteral("password")).toString();
        Form f;
        QVERIFY(f.pick(QStringLiteral("ali")));
        QVERIFY(f.loaded());
        QCOMPARE(f.edit("username")->text(), QStringLiteral("ali"));
        QCOMPARE(f.edit("name1")->text(), QStringLiteral("Ali A"));
        QCOMPARE(f.info()->toPlainText(), QStringLiteral("n1"));
        // The stored hash is not loaded into the boxes. Both empty means the password stays, which
        // the comparison with the saved hash below relies on.
        QVERIFY(f.edit("pass1")->text().isEmpty() && f.edit("pass2")->text().isEmpty());
        QVERIFY(f.box(QStringLiteral("sms"))->isChecked());
        QVERIFY(!f.box(QStringLiteral("tanzimat"))->isChecked());

        // Renamed in the box: the picked row changes, no other; empty password boxes keep the hash.
        Clock::setSource([] { return QDateTime(QDate(2020, 1, 2), QTime(14, 5, 6)); }); // 1398/10/12
        f.edit("username")->setText(QStringLiteral("ali2"));
        f.edit("name1")->setText(QStringLiteral("Ali B"));
        f.info()->clear();
        f.box(QStringLiteral("sms"))->setChecked(false);
        f.box(QStringLiteral("tanzimat"))->setChecked(true);
        f.click("BitBtn1");
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        QCOMPARE(column(ali, QStringLiteral("user_name")).toString(), QStringLiteral("ali2"));
        QCOMPARE(column(ali, QStringLiteral("name")).toString(), QStringLiteral("Ali B"));
        QCOMPARE(column(ali, QStringLiteral("password")).toString(), hash);
        // toString() gives an empty string for NULL as well, so the null check is needed to tell
        // the two apart. Cleared notes must be stored as an empty string.
        QVERIFY(!column(ali, QStringLiteral("info")).isNull());
        QCOMPARE(column(ali, QStringLiteral("info")).toString(), QString());
        QCOMPARE(column(ali, QStringLiteral("sms")).toInt(), 0);
        QCOMPARE(column(ali, QStringLiteral("tanzimat")).toInt(), -1);
        QCOMPARE(column(ali, QStringLiteral("user_date")).toString(), QStringLiteral("1398/10/12"));
        QCOMPARE(column(ali, QStringLiteral("user_time")).toString(), QStringLiteral("14:05:06"));
        // A null log becomes exactly the one line.
        QCOMPARE(column(ali, QStringLiteral("log")).toString(),
                 QStringLiteral("1398/10/12***14:05:06***1\r\n"));
        QCOMPARE(rowOf(reza), rezaBefore);
        // The log entry carries the full name as saved, "Ali B", and not the one the account had
        // when it was picked.
        QCOMPARE(logRows(Texts::editLog + QStringLiteral("Ali B")), 1);
        QVERIFY(f.blank());
        QVERIFY(f.edit("username")->text().isEmpty());

        // A second edit sets a new password and appends to the log.
        messages.clear();
        // The window went blank after the save, so the account has to be picked again, now by its
        // new login.
        QVERIFY(f.pick(QStringLiteral("ali2")));
        f.edit("pass1")->setText(QStringLiteral("new"));
        f.edit("pass2")->setText(QStringLiteral("new"));
        f.click("BitBtn1");
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        QVERIFY(
            PasswordHash::verify(QStringLiteral("new"), column(ali, QStringLiteral("password")).toString()));
        // The clock has not moved between the two edits, so the lines are identical. Two of them
        // prove that the second was appended and did not replace the first.
        QCOMPARE(column(ali, QStringLiteral("log")).toString(),
                 QStringLiteral("1398/10/12***14:05:06***1\r\n1398/10/12***14:05:06***1\r\n"));

        // An account created with "1///" keeps it in front of the new line.
        messages.clear();
        // Nothing is changed before this save. It must still succeed and add its line to the log.
        QVERIFY(f.pick(QStringLiteral("reza")));
        f.click("BitBtn1");
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        QCOMPARE(column(reza, QStringLiteral("log")).toString(),
                 QStringLiteral("1///1398/10/12***14:05:06***1\r\n"));
    }

    // Another workstation saves the same account while the window shows it: a field only one side
    // changed keeps its change; one both changed differently is refused with nothing written.
    void editMeetsAnotherWorkstationsSave_data()
    {
        QTest::addColumn<QString>("theirColumn");
        QTest::addColumn<QVariant>("theirs");
        QTest::addColumn<QString>("myColumn");
        QTest::addColumn<QVariant>("mine");
        QTest::addColumn<bool>("refused");
        const QString name = QStringLiteral("name"), info = QStringLiteral("info"),
                      sms = QStringLiteral("sms");
        QTest::newRow("renamed, notes edited")
            << name << QVariant("Ali B") << info << QVariant("n2") << false;
        QTest::newRow("right taken, renamed") << sms << QVariant(0) << name << QVariant("Ali C") << false;
        QTest::newRow("same right taken at both") << sms << QVariant(0) << sms << QVariant(0) << false;
        QTest::newRow("renamed at both") << name << QVariant("Ali B") << name << QVariant("Ali C") << true;
        QTest::newRow("right given, right taken")
            << sms << QVariant(0) << QStringLiteral("tanzimat") << QVariant(-1) << false;
        QTest::newRow("notes at both") << info << QVariant("n2") << info << QVariant("n3") << true;
    }
    void editMeetsAnotherWorkstationsSave()
    {
        QFETCH(QString, theirColumn);
        QFETCH(QVariant, theirs);
        QFETCH(QString, myColumn);
        QFETCH(QVariant, mine);
        QFETCH(bool, refused);
        TestDatabase t;
        MessageRecorder messages;
        const qint64 id =
            addAccount(QStringLiteral("ali"), QStringLiteral("Ali A"), QVariant(), QStringLiteral("n1"));
        Form f;
        // Loads by id without the picker. It has to come before the other save, because the values
        // shown now are the ones both changes are measured against.
        f.w.loadUser(id);
        {
            // The block ends the second workstation's lifetime before the window saves, so its
            // update is complete by then.
            SecondWorkstation other(t);
            other.db().update(QStringLiteral("user"), {{theirColumn, theirs}}, QStringLiteral("id_user"), id);
        }
        // Puts the change into the widget that belongs to the column. The last branch uses the
        // column name as a box name, which works for sms and tanzimat; a right whose box is named
        // differently would need a mapping.
        if (myColumn == QStringLiteral("name"))
            f.edit("name1")->setText(mine.toString());
        else if (myColumn == QStringLiteral("info"))
            f.info()->setPlainText(mine.toString());
        else
            f.box(myColumn)->setChecked(mine.toInt() != 0);
        // No keeps the window as it is after a refusal, so the checks below can look at the
        // unsaved state. Rows that are not refused ask no question, as their single message shows.
        messages.answer(QMessageBox::No);
        f.click("BitBtn1");

        // Their value must stand in every row: a merge keeps it and a refusal does not touch it.
        QVERIFY(sameStoredValue(column(id, theirColumn), theirs));
        if (refused) {
            QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
            QCOMPARE(messages.shown().first().icon, MessageIcon::Question);
            QVERIFY(f.loaded());
            // The account was created with a NULL log, so a log that is still NULL shows the
            // refused save did not even add its line.
            QVERIFY(column(id, QStringLiteral("log")).isNull());
            QCOMPARE(logRows(Texts::editLog + f.edit("name1")->text()), 0);
        } else {
            QCOMPARE(messages.texts(), QStringList{Texts::edited});
            QVERIFY2(sameStoredValue(column(id, myColumn), mine),
                     qPrintable(column(id, myColumn).toString()));
            QVERIFY(!column(id, QStringLiteral("log")).isNull());
        }
    }

    // A right kept as 1 by an older program reads as given: taking it away is the clerk's own change.
    void aRightStoredAsOneIsNoChangeElsewhere()
    {
        TestDatabase t;
        MessageRecorder messages;
        const qint64 id = addAccount(QStringLiteral("ali"), QStringLiteral("Ali A"));
        // addAccount() stores -1, so the value is replaced by the other form of a given right. A
        // plain comparison of 1 with the -1 a ticked box stands for would look like someone else's
        // change and refuse the save.
        db().exec(QStringLiteral("UPDATE user SET sms = 1 WHERE id_user = ?"), {id});
        Form f;
        f.w.loadUser(id);
        f.box(QStringLiteral("sms"))->setChecked(false);
        f.click("BitBtn1");
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        QCOMPARE(column(id, QStringLiteral("sms")).toInt(), 0);
    }

    // Yes loads the stored account into the window; a save from there writes the clerk's change.
    void aRefusedEditLoadsTheStoredAccountOnYes()
    {
        TestDatabase t;
        MessageRecorder messages;
        const qint64 id =
            addAccount(QStringLiteral("ali"), QStringLiteral("Ali A"), QVariant(), QStringLiteral("n1"));
        Form f;
        f.w.loadUser(id);
        // Two fields change behind the window: the name, which the clerk also changes, and sms,
        // which the clerk leaves alone. The name alone causes the refusal.
        db().exec(QStringLiteral("UPDATE user SET name = 'Ali B', sms = 0 WHERE id_user = ?"), {id});
        f.edit("name1")->setText(QStringLiteral("Ali C"));
        // No answer is queued here, and the recorder then accepts the question, so this click
        // includes the Yes.
        f.click("BitBtn1");
        QCOMPARE(messages.texts(), QStringList{ChangedElsewhere().text()});
        // Yes drops the clerk's "Ali C" and shows the stored name. The sms box follows too, so the
        // whole account was loaded and not only the field in conflict.
        QCOMPARE(f.edit("name1")->text(), QStringLiteral("Ali B"));
        QVERIFY(!f.box(QStringLiteral("sms"))->isChecked());

        messages.clear();
        // The same change that was refused now passes, because the window compares with "Ali B"
        // from the reload and no longer with "Ali A".
        f.edit("name1")->setText(QStringLiteral("Ali C"));
        f.click("BitBtn1");
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        QCOMPARE(column(id, QStringLiteral("name")).toString(), QStringLiteral("Ali C"));
        // The right withdrawn elsewhere stays withdrawn; the second save must not bring back the
        // value from the first load.
        QCOMPARE(column(id, QStringLiteral("sms")).toInt(), 0);
    }

    // On an edit both password boxes may be empty, but filling one demands the other. The login
    // check has to leave out the account being edited, or "own login kept" would be refused, and
    // it has to compare exactly, since "Reza" is allowed beside "reza".
    void editRefusals_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("pass1");
        QTest::addColumn<QString>("pass2");
        QTest::addColumn<QString>("message");
        QTest::newRow("another account's login") << "reza"
                                                 << ""
                                                 << "" << Texts::loginTaken;
        QTest::newRow("only the password") << "ali"
                                           << "pw"
                                           << "" << Texts::noPass2;
        QTest::newRow("only the repeat") << "ali"
                                         << ""
                                         << "pw" << Texts::noPass;
        QTest::newRow("passwords differ") << "ali"
                                          << "pw"
                                          << "PW" << Texts::passMismatch;
        QTest::newRow("own login kept") << "ali"
                                        << ""
                                        << "" << Texts::edited;
        QTest::newRow("another login by case") << "Reza"
                                               << ""
                                               << "" << Texts::edited;
    }
    void editRefusals()
    {
        QFETCH(QString, login);
        QFETCH(QString, pass1);
        QFETCH(QString, pass2);
        QFETCH(QString, message);
        TestDatabase t;
        MessageRecorder messages;
        const qint64 ali = addAccount(QStringLiteral("ali"), QStringLiteral("Ali"));
        const qint64 reza = addAccount(QStringLiteral("reza"), QStringLiteral("Reza"));
        const QVariantList aliBefore = rowOf(ali), rezaBefore = rowOf(reza);
        Form f;
        QVERIFY(f.pick(QStringLiteral("ali")));
        f.edit("username")->setText(login);
        f.edit("pass1")->setText(pass1);
        f.edit("pass2")->setText(pass2);
        f.click("BitBtn1");
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(rowOf(reza), rezaBefore);
        // The expected message also decides the outcome: any text but the success message means
        // the row must be unchanged and the typed login still in its box.
        if (message != Texts::edited) {
            QCOMPARE(rowOf(ali), aliBefore);
            QVERIFY(f.loaded());
            QCOMPARE(f.edit("username")->text(), login);
        } else {
            QCOMPARE(column(ali, QStringLiteral("user_name")).toString(), login);
        }
    }

    void deleteRefusesTheLastAccount()
    {
        TestDatabase t;
        MessageRecorder messages;
        Form f;
        QVERIFY(f.pick(QStringLiteral("1")));
        // With Cancel the question is the only message, and its text, icon and buttons can be
        // checked alone.
        messages.answer(QMessageBox::Cancel);
        f.click("BitBtn6");
        QCOMPARE(messages.texts(), QStringList{Texts::confirmDelete});
        QCOMPARE(messages.shown().first().icon, MessageIcon::Warning);
        QCOMPARE(messages.shown().first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
        messages.clear();
        // This time the recorder accepts the question. The refusal comes second in the list, so
        // the check for the last account runs after the user has confirmed.
        f.click("BitBtn6");
        QCOMPARE(messages.texts(), (QStringList{Texts::confirmDelete, Texts::lastAccount}));
        QCOMPARE(logins(), QStringList{QStringLiteral("1")});
        QVERIFY(f.loaded());
    }

    void deleteRemovesOnlyThePickedAccount()
    {
        TestDatabase t;
        MessageRecorder messages;
        // Placed between double quotes in a statement, this login would turn the condition into
        // one that is true for every row. The delete must take it as plain text and remove one
        // account.
        const QString injection = QStringLiteral("x\" or \"1\"=\"1");
        addAccount(injection, QStringLiteral("bad"));
        // This login equals the part before the first inner quote, so the account would be lost if
        // the text were cut there.
        addAccount(QStringLiteral("x"), QStringLiteral("x"));
        const qint64 dup1 = addAccount(QStringLiteral("dup"), QStringLiteral("first"));
        addAccount(QStringLiteral("dup"), QStringLiteral("second")); // an older database may hold twins
        Form f;
        QVERIFY(f.pick(injection));
        f.click("BitBtn6");
        QCOMPARE(messages.texts(), (QStringList{Texts::confirmDelete, Texts::deleted}));
        QCOMPARE(logins(), (QStringList{QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("dup"),
                                        QStringLiteral("dup")}));
        // A delete is logged under the login name; this account's full name is "bad". Adds and
        // edits are logged under the full name.
        QCOMPARE(logRows(Texts::deleteLog + injection), 1);
        QVERIFY(f.blank());

        // Both twins have the same login, so the account is loaded by id. The one left must be
        // "second", which shows the delete goes by id and not by login.
        f.w.loadUser(dup1);
        messages.clear();
        f.click("BitBtn6");
        QCOMPARE(messages.texts(), (QStringList{Texts::confirmDelete, Texts::deleted}));
        QCOMPARE(db().scalar(QStringLiteral("SELECT name FROM user WHERE user_name = 'dup'")).toString(),
                 QStringLiteral("second"));
    }

    // No delete or edit leaves the office without an account holding the settings right, whoever makes it.
    void officeKeepsAnAdministrator_data()
    {
        QTest::addColumn<QString>("session"); // the logged-in account
        QTest::addColumn<QString>("target");  // the account picked
        QTest::addColumn<bool>("remove");     // delete it, else untick its settings right
        QTest::addColumn<bool>("otherAdmin"); // "boss" holds the settings right too
        QTest::addColumn<QString>("said");    // after the question, if any
        const QString one = QStringLiteral("1");
        QTest::newRow("delete itself, the last holder")
            << one << one << true << false << Texts::lastAdministrator;
        QTest::newRow("delete itself beside another") << one << one << true << true << Texts::deleted;
        QTest::newRow("delete another holder, leaving itself")
            << one << "boss" << true << true << Texts::deleted;
        QTest::newRow("delete a clerk") << one << "ali" << true << false << Texts::deleted;
        QTest::newRow("untick its own, the last holder")
            << one << one << false << false << Texts::lastAdministrator;
        QTest::newRow("untick its own beside another") << one << one << false << true << Texts::edited;
        QTest::newRow("untick another holder's, leaving itself")
            << one << "boss" << false << true << Texts::edited;
        QTest::newRow("before any login, the last holder")
            << QString() << one << false << false << Texts::lastAdministrator;
    }
    void officeKeepsAnAdministrator()
    {
        QFETCH(QString, session);
        QFETCH(QString, target);
        QFETCH(bool, remove);
        QFETCH(bool, otherAdmin);
        QFETCH(QString, said);
        TestDatabase t;
        MessageRecorder messages;
        const qint64 ali = t.addAccount(QStringLiteral("ali"), {Rights::sms});
        // Without the settings right, boss still exists and holds sms, so the rows differ in the
        // number of holders and not in the number of accounts.
        const qint64 boss = t.addAccount(QStringLiteral("boss"), otherAdmin ? QStringList{Rights::tanzimat}
                                                                            : QStringList{Rights::sms});
        // Clears any login left by an earlier test; otherwise the row without a session would act
        // under an old account.
        appState() = AppState();
        if (!session.isEmpty())
            logInAs(builtInAdmin);
        const auto holders = [] {
            return db().scalar(QStringLiteral("SELECT COUNT(*) FROM user WHERE tanzimat = -1")).toInt();
        };
        const int before = holders();
        // Translates the login in the data row to an id and keeps that account's row. The built-in
        // administrator's login is "1".
        const QVariantList targetRow = rowOf(target == QLatin1String("1")     ? builtInAdmin
                                             : target == QLatin1String("ali") ? ali
                                                                              : boss);
        Form f;
        QVERIFY(f.pick(target));
        if (remove) {
            f.click("BitBtn6");
            QCOMPARE(messages.texts(), (QStringList{Texts::confirmDelete, said}));
        } else {
            f.box(QStringLiteral("tanzimat"))->setChecked(false);
            f.click("BitBtn1");
            QCOMPARE(messages.texts(), QStringList{said});
        }
        const bool done = said != Texts::lastAdministrator;
        // The rule itself, checked for every row whether the action went through or not.
        QVERIFY(holders() >= 1);
        if (!done) {
            QCOMPARE(holders(), before);
            // The id is taken from the first value of the saved row, so the comparison reads the
            // same account again.
            QCOMPARE(rowOf(targetRow.first().toLongLong()), targetRow);
            QVERIFY(f.loaded());
        }
        // An account that deleted itself logged it while it still existed.
        if (done && remove)
            QCOMPARE(logRows(Texts::deleteLog + target), 1);
    }

    // The delete checks the window's right again once its question is answered: meanwhile another
    // workstation withdrew the right or deleted the account.
    void deleteChecksTheRightAfterItsQuestion_data()
    {
        // Each row is a complete statement, run on another connection while the delete question is
        // open. One leaves the logged-in account without the right, the other removes it
        // altogether.
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("right withdrawn") << "UPDATE user SET tanzimat = 0 WHERE user_name = 'boss'";
        QTest::newRow("account deleted") << "DELETE FROM user WHERE user_name = 'boss'";
    }
    void deleteChecksTheRightAfterItsQuestion()
    {
        QFETCH(QString, meanwhile);
        TestDatabase t;
        MessageRecorder messages;
        const qint64 ali = addAccount(QStringLiteral("ali"), QStringLiteral("Ali"));
        logInAs(t.addAccount(QStringLiteral("boss"), {Rights::tanzimat}));
        Form f;
        QVERIFY(f.pick(QStringLiteral("ali")));
        // The callback runs inside the question, after the click was let through and before the
        // answer returns. Changing the account earlier would test the check made at the click
        // instead.
        messages.whileAsking([&] { QVERIFY(QSqlQuery(t.admin()).exec(meanwhile)); });
        f.click("BitBtn6");
        // The question appears first, which proves the right was still there at the click; the
        // refusal after it comes from the second check. The built-in administrator keeps the
        // settings right, so the rule about the last holder plays no part.
        QCOMPARE(messages.texts(), (QStringList{Texts::confirmDelete, Texts::refused}));
        QVERIFY(!rowOf(ali).isEmpty());
        QCOMPARE(logRows(Texts::deleteLog + QStringLiteral("ali")), 0);
    }

    // A session follows its own account, whatever login names become.
    void renamesChangeNoSessionsRights()
    {
        TestDatabase t;
        MessageRecorder messages;
        const qint64 sara = t.addAccount(QStringLiteral("sara"), {Rights::sms});
        logInAs(builtInAdmin);
        Form f;
        QVERIFY(f.pick(QStringLiteral("1")));
        // The administrator renames its own account while logged in. A session matched by login
        // would now find no account named "1".
        f.edit("username")->setText(QStringLiteral("boss"));
        f.click("BitBtn1");
        QCOMPARE(messages.texts(), QStringList{Texts::edited});
        // Still the administrator: the next save goes through.
        f.fill(QStringLiteral("Reza"), QStringLiteral("reza"), QStringLiteral("p"), QStringLiteral("p"));
        f.click("BitBtn4");
        QCOMPARE(messages.texts(), (QStringList{Texts::edited, Texts::added}));

        // Sara's session keeps Sara's rights when another account takes her login name.
        logInAs(sara);
        db().exec(QStringLiteral("UPDATE user SET user_name = 'sara2' WHERE id_user = ?"), {sara});
        // The login "sara" now belongs to the account that holds the settings right. If rights
        // were looked up by login, Sara's session would gain it and the add below would go
        // through.
        db().exec(QStringLiteral("UPDATE user SET user_name = 'sara' WHERE id_user = ?"), {builtInAdmin});
        messages.clear();
        f.fill(QStringLiteral("Ali"), QStringLiteral("ali"), QStringLiteral("p"), QStringLiteral("p"));
        f.click("BitBtn4");
        QCOMPARE(messages.texts(), QStringList{Texts::refused});
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM user WHERE user_name = 'ali'")).toInt(), 0);
    }

    void pickerShowsNoPassword()
    {
        TestDatabase t;
        MessageRecorder messages;
        addAccount(QStringLiteral("ali"), QStringLiteral("Ali"));
        Form f;
        TF_jostojoo_users* picker = f.openPicker();
        QVERIFY(picker);
        auto* model = picker->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model();
        // The built-in account and "ali".
        QCOMPARE(model->rowCount(), 2);
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        // The full list of titles is compared, so any extra column fails here, a password column
        // included.
        QCOMPARE(titles, (QStringList{QStringLiteral("کد کاربر"), QStringLiteral("نام کاربری"),
                                      QStringLiteral("تاریخ ثبت"), QStringLiteral("نام")}));
        // No cell holds a stored password, in any role.
        QSqlQuery q = db().exec(QStringLiteral("SELECT password FROM user WHERE password LIKE 'pbkdf2%'"));
        QStringList hashes;
        while (q.next())
            hashes << q.value(0).toString();
        // Makes sure there is a hash to look for; with an empty list the search for it below would
        // prove nothing.
        QCOMPARE(hashes.size(), 1);
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                for (int role : {Qt::DisplayRole, Qt::UserRole, Qt::ToolTipRole, Qt::EditRole}) {
                    const QString v = model->index(r, c).data(role).toString();
                    QVERIFY2(!v.contains(QStringLiteral("pbkdf2")) && !hashes.contains(v), qPrintable(v));
                }
        QVERIFY(messages.texts().isEmpty());
    }

    void pickerSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // The empty string among the results is the account whose login is NULL; an empty search
        // must list it too. In SQL, NULL LIKE '%%' is not true, so a bare pattern match would
        // leave it out.
        QTest::newRow("empty lists every account") << "" << QStringList{"1", "a%b", "ab", "", "reza"};
        // The percent sign must be matched as a character: used as a wildcard it would list far
        // more than "a%b". The next row checks the same for the underscore.
        QTest::newRow("login fragment") << "%" << QStringList{"a%b"};
        QTest::newRow("underscore is no wildcard") << "_" << QStringList{};
        // The fragment is part of the full name of "ab", and "ote" in the next row is part of the
        // notes of "reza". The picker still shows the login of the account found, so that is what
        // the list holds.
        QTest::newRow("full name fragment") << "ادر" << QStringList{"ab"};
        QTest::newRow("notes fragment") << "ote" << QStringList{"reza"};
        QTest::newRow("quotes find nothing") << "\" or \"1\"=\"1" << QStringList{};
    }
    void pickerSearch()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        TestDatabase t;
        MessageRecorder messages;
        addAccount(QStringLiteral("a%b"), QStringLiteral("x"));
        addAccount(QStringLiteral("ab"), QStringLiteral("برادر"));
        // Inserted directly because addAccount() is given a login and a name. Text columns that
        // are NULL must not break the search or hide the row from the full list.
        db().exec(QStringLiteral("INSERT INTO user (user_name, name, info) VALUES (NULL, NULL, NULL)"));
        addAccount(QStringLiteral("reza"), QStringLiteral("y"), QVariant(), QStringLiteral("a note"));
        Form f;
        TF_jostojoo_users* picker = f.openPicker();
        picker->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(text);
        auto* model = picker->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model();
        QStringList shown;
        for (int r = 0; r < model->rowCount(); ++r)
            shown << model->index(r, 1).data().toString();
        QCOMPARE(shown, found);
        QVERIFY(messages.texts().isEmpty());
    }

    // Granted is not simply "not zero": -1, 1 and 255 count as given, while 2 does not. NULL reads
    // as not given.
    void rightLoadsAsGranted_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("-1") << QVariant(-1) << true;
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("255") << QVariant(255) << true;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("null") << QVariant() << false;
        QTest::newRow("2 is refused where it counts") << QVariant(2) << false;
    }
    void rightLoadsAsGranted()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, ticked);
        TestDatabase t;
        const qint64 id = addAccount(QStringLiteral("ali"), QStringLiteral("Ali"));
        db().exec(QStringLiteral("UPDATE user SET hesabdari = ? WHERE id_user = ?"), {value, id});
        Form f;
        f.w.loadUser(id);
        QCOMPARE(f.box(QStringLiteral("hesabdari"))->isChecked(), ticked);
        // The box and the check that guards the program must agree for each stored value;
        // otherwise the window would show a right the account cannot use, or hide one it can.
        QCOMPARE(UserStore().holds(id, Rights::hesabdari), ticked);
    }

    void boxesBoundedByTheirColumns()
    {
        TestDatabase t;
        Form f;
        for (const char* name : {"name1", "username", "pass1", "pass2"})
            QCOMPARE(f.edit(name)->maxLength(), 45);
        // A plain text edit has no length limit of its own, unlike the line edits above, so the
        // window has to cut the text itself. Of 60 characters, 45 remain.
        f.info()->setPlainText(QString(60, QLatin1Char('n')));
        QCOMPARE(f.info()->toPlainText(), QString(45, QLatin1Char('n')));
        // The buttons for the picker and the log are left out of the Tab order, so the keyboard
        // goes from field to field without stopping on them.
        QCOMPARE(f.button("BitBtn2")->focusPolicy() & Qt::TabFocus, 0);
        QCOMPARE(f.button("BitBtn3")->focusPolicy() & Qt::TabFocus, 0);
    }

    void logButtonOpensTheUserLog()
    {
        TestDatabase t;
        MessageRecorder messages;
        Form f;
        f.click("BitBtn3");
        auto* log = WindowRegistry::current<TF_User_log>();
        QVERIFY(log && log->isVisible());
        // Qt::Tool combines several bits and testFlag() wants all of them, so an ordinary window
        // or dialog does not pass.
        QVERIFY(log->windowFlags().testFlag(Qt::Tool));
        // Closed here, before the users window and the database go out of scope.
        log->close();
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestUsers)
#include "tst_users.moc"
