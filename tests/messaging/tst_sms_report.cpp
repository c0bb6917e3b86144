// The SMS report: the date range with both ends, malformed dates, groups, users and text, and the
// deletion of the chosen rows.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "SmsFixture.h"
#include "common/Clock.h"
#include "common/KeyboardLayout.h"
#include "data/PagedQueryModel.h"
#include "data/TickedQueryModel.h"
#include "data/Users.h"
#include "messaging/SmsStore.h"
#include "messaging/Sms_gozaresh.h"
#include "support/TickedGrids.h"

using namespace vrn;
using namespace vrn::test;

namespace {

namespace Texts {
// %1 takes the number of chosen rows through arg(), so one constant serves the question for one
// row and for two.
const QString confirmCount = QStringLiteral("آیا از حذف %1 پیامک انتخاب شده مطمئن هستید؟");
const QString chooseRows = QStringLiteral("ردیف یا ردیف هایی را جهت حذف انتخاب کنید");
const QString deleted = QStringLiteral("موارد انتخاب شده حذف گردید");
const QString showLog = QStringLiteral("گزارش پیامک ها");
} // namespace Texts

// Writes the row straight into the table, past the sending code, and returns its id. An empty
// QVariant stores no date or no result. The result decides the group in the report: -1 is sent, 0
// is not sent, and none is scheduled.
qint64 addSms(const QVariant& date, const QVariant& result,
              const QString& phone = QStringLiteral("09125550187"),
              const QString& text = QStringLiteral("سلام"), const QString& user = QStringLiteral("1"))
{
    return TDatabase::instance().insert(QStringLiteral("sms"), {{QStringLiteral("date_sms"), date},
                                                                {QStringLiteral("vaziyat_ersal"), result},
                                                                {QStringLiteral("phone"), phone},
                                                                {QStringLiteral("matn_payamak"), text},
                                                                {QStringLiteral("user_name"), user}});
}

// Keeps the grid's order, so a comparison with an id list checks the sorting as well as which rows
// came.
QList<qint64> listed(PagedQueryModel& model)
{
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids << model.idAt(row);
    return ids;
}

// Runs the report's query without its window. The filter has to be set before refresh(), and the
// rows are read as soon as that returns.
QList<qint64> search(const SmsReportFilter& filter)
{
    PagedQueryModel model;
    SmsStore::setUpReport(model,
                          {{QStringLiteral("id_sms"), QString()}, {QStringLiteral("date_sms"), QString()}});
    SmsStore::setReportFilter(model, filter);
    model.refresh();
    return listed(model);
}

} // namespace

class TestSmsReport : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this after each test, also after one that stopped at a failed check. The clock
    // and the keyboard switcher outlive a test, so without the reset a fixed date would reach the
    // next one.
    void cleanup()
    {
        Clock::setSource({});
        KeyboardLayout::setSwitcher({});
    }

    void rangeIncludesBothEnds()
    {
        SmsFixture f;
        // 1402/12/29 is the last day of its year, so the two ends are neighbouring days in
        // different years.
        const qint64 first = addSms(QStringLiteral("1402/12/29"), -1);
        const qint64 last = addSms(QStringLiteral("1403/01/01"), -1);
        addSms(QStringLiteral("1403/01/02"), -1);
        addSms(QStringLiteral("1402/12/28"), -1);
        addSms(QStringLiteral("1403/1/1"), -1); // not in the stored form: left out, no error
        // Ten characters with the slashes in the right places, but no digits: the shape alone does
        // not make a date.
        addSms(QStringLiteral("abcd/ef/gh"), -1);
        addSms(QVariant(), -1);
        // Same date as the row before the stray ones but a higher id, so it must be listed after
        // it. Its result differs too, which the range must not mind.
        const qint64 earlier = addSms(QStringLiteral("1403/01/01"), 0);
        QCOMPARE(search({QString(), QString(), QStringLiteral("1402/12/29"), QStringLiteral("1403/01/01")}),
                 (QList<qint64>{first, last, earlier})); // by date, then id
        // A start after the end gives an empty list. Were the ends swapped instead, three rows
        // would come: two of 1403/01/01 and one of 1403/01/02.
        QCOMPARE(search({QString(), QString(), QStringLiteral("1403/01/02"), QStringLiteral("1403/01/01")}),
                 QList<qint64>{});
    }

    void groupsUsersAndText()
    {
        SmsFixture f;
        // Messages store the login "sara", while the report's user filter is given the display
        // name. This row links the two.
        TDatabase::instance().insert(QStringLiteral("user"),
                                     {{QStringLiteral("user_name"), QStringLiteral("sara")},
                                      {QStringLiteral("name"), QStringLiteral("سارا")}});
        const QString day = QStringLiteral("1403/05/10");
        const qint64 sent = addSms(day, -1, QStringLiteral("09125550187"), QStringLiteral("تخفیف ۱۰%"));
        const qint64 failed =
            addSms(day, 0, QStringLiteral("09365550142"), QStringLiteral("سلام"), QStringLiteral("sara"));
        const qint64 scheduled =
            addSms(day, QVariant(), QStringLiteral("09125550100"), QStringLiteral("سلام"));
        // Both ends are the same day, so the date lets all three rows through and the group, user
        // or text alone decides.
        auto filter = [&](SmsGroup group, const QString& user = {}, const QString& text = {}) {
            return search({user, text, day, day, group});
        };
        QCOMPARE(filter(SmsGroup::All), (QList<qint64>{sent, failed, scheduled}));
        QCOMPARE(filter(SmsGroup::Sent), QList<qint64>{sent});
        QCOMPARE(filter(SmsGroup::NotSent), QList<qint64>{failed});
        QCOMPARE(filter(SmsGroup::Scheduled), QList<qint64>{scheduled});
        QCOMPARE(filter(SmsGroup::All, QStringLiteral("سارا")), QList<qint64>{failed});
        // The list's entry for all users arrives as ordinary text and must not be looked up as a
        // name.
        QCOMPARE(filter(SmsGroup::All, QStringLiteral("همه کاربران")),
                 (QList<qint64>{sent, failed, scheduled}));
        // As a LIKE wildcard the sign would match all three rows; it stands in one message's text.
        QCOMPARE(filter(SmsGroup::All, {}, QStringLiteral("%")), QList<qint64>{sent}); // literal
        // The text filter covers the phone number as well: 0936 begins the failed row's number and
        // is in no message text.
        QCOMPARE(filter(SmsGroup::All, {}, QStringLiteral("0936")), QList<qint64>{failed});
        // Looked up as typed, this occurs in no row. Read as part of the statement, 1=1 would list
        // them all.
        QCOMPARE(filter(SmsGroup::All, {}, QStringLiteral("\" OR 1=1 --")), QList<qint64>{});
    }

    void windowListsTodayOnAndDeletesTheChosenRows()
    {
        SmsFixture f;
        // The empty switcher leaves the real keyboard layout alone, while lastRequested() still
        // tells what the window asked for.
        KeyboardLayout::setSwitcher([](const QString&) {});
        // 2024-03-20 is 1403/01/01.
        Clock::setSource([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
        addSms(QStringLiteral("1402/12/29"), -1); // before today: not listed
        // Deliberately not in date order. By date the indexes run 0, 3, 1, 2, which is the order
        // expected from the grid below.
        const QList<qint64> ids{
            addSms(QStringLiteral("1403/01/01"), -1), addSms(QStringLiteral("1405/06/01"), 0),
            addSms(QStringLiteral("1408/01/01"), -1), addSms(QStringLiteral("1404/02/02"), -1)};
        addSms(QStringLiteral("1408/01/02"), -1); // after the end: not listed

        TF_Sms_gozaresh w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("گزارش پیامک ها"));
        QCOMPARE(KeyboardLayout::lastRequested(), KeyboardLayout::persian);
        QCOMPARE(f.logLines(), QStringList{Texts::showLog});
        auto list = [&w](const char* name) {
            return w.findChild<QComboBox*>(QString::fromLatin1(name))->currentText();
        };
        // The range opens at today and ends five years on: 1403 + 5 = 1408. The lists show "1"
        // where the stored dates have "01", so the window has to pad the parts before it compares.
        QCOMPARE((QStringList{list("year"), list("month"), list("day"), list("year2"), list("month2"),
                              list("day2")}),
                 (QStringList{"1403", "1", "1", "1408", "1", "1"}));
        QCOMPARE(list("grooh_sms"), QStringLiteral("همه"));
        QCOMPARE(list("users"), QStringLiteral("همه کاربران"));
        auto* grid = w.findChild<QTableView*>(QStringLiteral("DBGridEh1"));
        auto* model = qobject_cast<TickedQueryModel*>(grid->model());
        QCOMPARE(listed(*model), (QList<qint64>{ids[0], ids[3], ids[1], ids[2]}));
        QVERIFY(grid->isColumnHidden(1) && grid->isColumnHidden(12) && !grid->isColumnHidden(13));

        // Changing the group lists anew at once, with no search button in between.
        w.findChild<QComboBox*>(QStringLiteral("grooh_sms"))->setCurrentIndex(2); // not sent
        QCOMPARE(listed(*model), QList<qint64>{ids[1]});
        w.findChild<QComboBox*>(QStringLiteral("grooh_sms"))->setCurrentIndex(3); // scheduled: none
        QCOMPARE(listed(*model), QList<qint64>{});
        w.findChild<QComboBox*>(QStringLiteral("grooh_sms"))->setCurrentIndex(0);

        auto* remove = w.findChild<QPushButton*>(QStringLiteral("BitBtn6"));
        QVERIFY(remove->isHidden());
        f.messages.clear();
        // With no current row and no ticks nothing is chosen. click() works on a hidden button, so
        // the handler's own check is reached.
        grid->setCurrentIndex({});
        remove->click();
        QCOMPARE(f.messages.texts(), QStringList{Texts::chooseRows});

        // Clicking rows to read them chooses only the last one clicked.
        const auto clickCell = [&](int row) {
            // visualRect() is in viewport coordinates, so the click goes to the viewport. Column 2
            // is used because column 1 is hidden and has no area to click.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(model->index(row, 2)).center());
        };
        clickCell(0);
        QVERIFY(!remove->isHidden());
        clickCell(2);
        f.messages.clear();
        // The answer serves one question. The first click is cancelled and leaves four rows; the
        // second meets the default reply, which confirms.
        f.messages.answer(QMessageBox::Cancel);
        remove->click();
        QCOMPARE(listed(*model).size(), 4);
        remove->click();
        QCOMPARE(f.messages.texts(),
                 (QStringList{Texts::confirmCount.arg(1), Texts::confirmCount.arg(1), Texts::deleted}));
        // Row 2 of the listing was ids[1], the third by date.
        QCOMPARE(listed(*model), (QList<qint64>{ids[0], ids[3], ids[2]}));

        // Ticked rows go, whatever row was clicked last; no log line.
        f.messages.clear();
        for (int row : {0, 2})
            clickRowNumber(grid, row);
        clickCell(1);
        // The current row is ids[3], yet the ticks win: the current row counts only when nothing
        // is ticked.
        QCOMPARE(model->chosenIds(grid->currentIndex().row()), (QList<qint64>{ids[0], ids[2]}));
        remove->click();
        QCOMPARE(f.messages.texts(), (QStringList{Texts::confirmCount.arg(2), Texts::deleted}));
        QCOMPARE(listed(*model), QList<qint64>{ids[3]});
        QCOMPARE(model->ticked(), QList<qint64>{});
        // Six rows were added; one and then two were deleted. Left are ids[3] and the two outside
        // the range, which the deletion must not touch.
        QCOMPARE(TDatabase::instance().scalar(QStringLiteral("SELECT COUNT(*) FROM sms")).toInt(), 3);
        QCOMPARE(f.logLines(), QStringList{Texts::showLog});

        f.messages.clear();
        w.activateWindow();
        // Activation comes from the window system with a delay, so the key waits for it.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_Escape); // closes without asking
        QVERIFY(f.messages.texts().isEmpty());
        QVERIFY(!w.isVisible());
    }
    // A right-to-left cell keeps a result's sign before its figure; the stored number stays as it is.
    void resultReadsAsItsNumber()
    {
        SmsFixture f;
        KeyboardLayout::setSwitcher([](const QString&) {});
        Clock::setSource([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); }); // 1403/01/01
        // All four share a date, so they are listed by id, in the order of this list.
        for (const QVariant& result : {QVariant(-1), QVariant(0), QVariant(2), QVariant()})
            addSms(QStringLiteral("1403/01/01"), result);
        TF_Sms_gozaresh w;
        w.show();
        TickedQueryModel* model = w.model();
        const int column = model->columnOf(QStringLiteral("vaziyat_ersal"));
        QStringList shown;
        QList<int> stored;
        for (int row = 0; row < model->rowCount(); ++row) {
            // data() gives the text the cell shows, value() the number behind it.
            shown << model->index(row, column).data().toString();
            stored << model->value(row, column).toInt();
        }
        // U+2066 and U+2069 open and close a left-to-right isolate. Without them the minus of -1
        // could be drawn after the figure in right-to-left text.
        const auto ltr = [](const char* figure) {
            return QChar(0x2066) + QString::fromLatin1(figure) + QChar(0x2069);
        };
        QCOMPARE(shown, (QStringList{ltr("-1"), ltr("0"), ltr("2"), QString()}));
        // The fourth row has no result, and toInt() would turn that into 0, the same as a real 0,
        // so it is left out.
        QCOMPARE(stored.mid(0, 3), (QList<int>{-1, 0, 2}));
    }
};

// Supplies main() with an application object. The class is declared in a .cpp file, so its moc
// output has to be included after it.
QTEST_MAIN(TestSmsReport)
#include "tst_sms_report.moc"
