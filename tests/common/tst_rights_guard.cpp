// The rights check as a window acts: read at the click, again once a question or a file dialog returns,
// and where the write starts; nothing before anyone logs in, nothing at all during a change of user.
#include <QWidget>
#include <QtTest>

#include "common/AppState.h"
#include "common/Dialogs.h"
#include "common/HandlerGuard.h"
#include "common/Messages.h"
#include "common/RightsGuard.h"
#include "support/MessageRecorder.h"

using namespace vrn;
using test::MessageRecorder;

// Windows as the rights map knows them: one behind the accounting right, one behind none.
class TF_Hesabdari : public QWidget
{
    Q_OBJECT
};
class TF_Yadavari : public QWidget
{
    Q_OBJECT
};

namespace {

const QString refused = QStringLiteral("شما اجازه دسترسی به این بخش را ندارید!");
const QString question = QStringLiteral("مطمئن هستید؟");

// The logged-in account as the database has it.
struct Account
{
    bool exists = true;
    bool accounting = true;
};

// A file dialog during which something happens.
class Chooser : public DialogHandler
{
public:
    std::function<void()> meanwhile;
    Chooser() { Dialogs::setHandler(this); }
    ~Chooser() override { Dialogs::setHandler(nullptr); }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        meanwhile();
        return QStringLiteral("/tmp/chosen.sql");
    }
    QStringList openFileNames(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
};

} // namespace

class TestRightsGuard : public QObject
{
    Q_OBJECT
    Account m_account;

private slots:
    void init()
    {
        m_account = Account();
        appState() = AppState();
        RightsGuard::setRightReader([this](const QString& right) {
            return m_account.exists &&
                   (right.isEmpty() || (right == QLatin1String("hesabdari") && m_account.accounting));
        });
    }
    void cleanup()
    {
        RightsGuard::setRightReader({});
        appState() = AppState();
    }

    void aLostRightStopsTheActWhereItCouldHaveChanged_data()
    {
        QTest::addColumn<bool>("accountingWindow"); // else a window behind no right
        QTest::addColumn<QString>("session");       // "logged in", "nobody", "changing user"
        QTest::addColumn<QString>("lostIn");        // "question", "dialog", "body", "" (nothing lost)
        QTest::addColumn<bool>("accountDeleted");   // else the right withdrawn
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("written");
        const QString in = QStringLiteral("logged in");
        QTest::newRow("held throughout") << true << in << "" << false << QStringList{question} << true;
        QTest::newRow("right withdrawn while asking")
            << true << in << "question" << false << QStringList{question, refused} << false;
        QTest::newRow("account deleted while asking")
            << true << in << "question" << true << QStringList{question, refused} << false;
        QTest::newRow("right withdrawn in the file dialog")
            << true << in << "dialog" << false << QStringList{refused} << false;
        QTest::newRow("right withdrawn with no question, found at the write")
            << true << in << "body" << false << QStringList{question, refused} << false;
        QTest::newRow("account deleted, a window behind no right")
            << false << in << "question" << true << QStringList{question, refused} << false;
        QTest::newRow("a right no window needs, withdrawn")
            << false << in << "question" << false << QStringList{question} << true;
        QTest::newRow("nobody logged in yet") << true << "nobody"
                                              << "question" << true << QStringList{question} << true;
        QTest::newRow("a change of user waits for its login") << true << "changing user"
                                                              << "" << false << QStringList{refused} << false;
    }
    void aLostRightStopsTheActWhereItCouldHaveChanged()
    {
        QFETCH(bool, accountingWindow);
        QFETCH(QString, session);
        QFETCH(QString, lostIn);
        QFETCH(bool, accountDeleted);
        QFETCH(QStringList, said);
        QFETCH(bool, written);
        if (session != QLatin1String("nobody"))
            appState().userId = 7;
        appState().changingUser = session == QLatin1String("changing user");
        const auto lose = [&] { (accountDeleted ? m_account.exists : m_account.accounting) = false; };
        MessageRecorder messages;
        Chooser chooser;
        chooser.meanwhile = [&] {
            if (lostIn == QLatin1String("dialog"))
                lose();
        };
        if (lostIn == QLatin1String("question"))
            messages.whileAsking(lose);
        TF_Hesabdari accounting;
        TF_Yadavari reminders;
        QWidget* window = accountingWindow ? static_cast<QWidget*>(&accounting) : &reminders;

        bool wrote = false;
        const bool acted = RightsGuard::acting(
            [&] {
                if (lostIn == QLatin1String("dialog"))
                    Dialogs::openFileName(window, QString());
                else
                    Messages::question(question, window);
                if (lostIn == QLatin1String("body"))
                    lose();
                RightsGuard::checkWrite();
                wrote = true;
            },
            window);
        QCOMPARE(messages.texts(), said);
        QCOMPARE(wrote, written);
        QCOMPARE(acted, written);
        QCOMPARE(messages.shown().last().icon, written ? MessageIcon::Question : MessageIcon::Warning);
        // Outside an act, a question checks nothing.
        messages.whileAsking(lose);
        Messages::question(question);
    }

    // Every handler of a window behind a right runs under it through the handler guard, not only the acts
    // that chose acting(): refused at the click, or at the write after a question. A window behind no
    // right runs its handlers; their writes still need the account.
    void everyHandlerOfAGuardedWindowRunsUnderItsRight()
    {
        appState().userId = 7;
        MessageRecorder messages;
        TF_Hesabdari accounting;
        QWidget* button = new QWidget(&accounting);
        TF_Yadavari reminders;
        accounting.show();
        reminders.show();
        bool ran = false;
        m_account.accounting = false;
        QVERIFY(!guarded([&] { ran = true; }, button));
        QVERIFY(!ran);
        QCOMPARE(messages.texts(), QStringList{refused});
        QVERIFY(guarded(
            [&] {
                RightsGuard::checkWrite();
                ran = true;
            },
            &reminders));
        QVERIFY(ran);

        m_account.accounting = true;
        messages.clear();
        ran = false;
        messages.whileAsking([&] { m_account.accounting = false; });
        QVERIFY(!guarded(
            [&] {
                Messages::question(question, &accounting);
                RightsGuard::checkWrite();
                ran = true;
            },
            &accounting));
        QVERIFY(!ran);
        QCOMPARE(messages.texts(), (QStringList{question, refused}));

        m_account.exists = false;
        messages.clear();
        QVERIFY(!guarded([] { RightsGuard::checkWrite(); }, &reminders));
        QCOMPARE(messages.texts(), QStringList{refused});
    }

    // Once an act has committed a write, a right lost while a later question or file dialog stands open
    // does not abort it: the refusal is told, the question counts as declined (no file is chosen), and the
    // act goes on to its end as after that answer. A write after it is still refused.
    void afterACommitALostRightDeclinesWhatFollows_data()
    {
        QTest::addColumn<bool>("dialog"); // else a question
        QTest::newRow("question") << false;
        QTest::newRow("file dialog") << true;
    }
    void afterACommitALostRightDeclinesWhatFollows()
    {
        QFETCH(bool, dialog);
        appState().userId = 7;
        MessageRecorder messages;
        Chooser chooser;
        const auto lose = [&] { m_account.accounting = false; };
        chooser.meanwhile = lose;
        messages.whileAsking(lose);
        TF_Hesabdari accounting;
        bool declined = false;
        bool ended = false;
        const bool acted = RightsGuard::acting(
            [&] {
                RightsGuard::checkWrite();
                RightsGuard::noteCommitted();
                declined = dialog ? Dialogs::openFileName(&accounting, QString()).isEmpty()
                                  : !Messages::question(question, &accounting);
                QVERIFY_THROWS_EXCEPTION(RightsGuard::Refused, RightsGuard::checkWrite());
                ended = true;
            },
            &accounting);
        QVERIFY(acted && declined && ended);
        QCOMPARE(messages.texts(), dialog ? QStringList{refused} : (QStringList{question, refused}));
        // The next act starts with nothing committed.
        m_account.accounting = true;
        messages.clear();
        messages.whileAsking(lose);
        QVERIFY(!RightsGuard::acting([&] { Messages::question(question, &accounting); }, &accounting));
        QCOMPARE(messages.texts(), (QStringList{question, refused}));
    }

    // Acts inside acts answer to every right under way; a login writes for itself meanwhile.
    void nestedActsAndTheLogin()
    {
        appState().userId = 7;
        MessageRecorder messages;
        TF_Hesabdari accounting;
        TF_Yadavari reminders;
        bool wrote = false;
        RightsGuard::acting(
            [&] {
                RightsGuard::acting(
                    [&] {
                        m_account.accounting = false;
                        RightsGuard::checkWrite();
                        wrote = true;
                    },
                    &reminders);
            },
            &accounting);
        QVERIFY(!wrote);
        QCOMPARE(messages.texts(), QStringList{refused});

        appState().changingUser = true;
        QVERIFY_THROWS_EXCEPTION(RightsGuard::Refused, RightsGuard::checkWrite());
        const RightsGuard::Unchecked loggingIn;
        RightsGuard::checkWrite();
    }
};

QTEST_MAIN(TestRightsGuard)
#include "tst_rights_guard.moc"
