// Reminders: 200,000 rows over ten years in series, with links and several users; the list's searches,
// today's span and one month's calendar marks.
#include <algorithm>

#include <QSqlQuery>

#include "BenchSupport.h"
#include "common/ReminderSteps.h"
#include "common/ShamsiDate.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "data/ReminderDates.h"
#include "data/ReminderStore.h"

using namespace vrn;
using namespace vrn::bench;

namespace {

// The same four names stand in the ELT of the insert below, so a change here needs one there as
// well.
const QStringList users = {QStringLiteral("1"), QStringLiteral("sara"), QStringLiteral("ali"),
                           QStringLiteral("reza")};

// Five years before this Shamsi year to four after it; series of four rows share their head's id
// (seq 1, 5, 9, ... head the series); every tenth series is linked to a file, a request or a contract.
void generate(TDatabase& db, const Options& o)
{
    // A user already present is left alone. The shown name, such as 'کاربر sara', is what run()
    // later filters by.
    for (const QString& user : users)
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM `user` WHERE user_name = ?"), {user}).toInt() == 0)
            db.insert(QStringLiteral("user"), {{QStringLiteral("user_name"), user},
                                               {QStringLiteral("name"), QStringLiteral("کاربر ") + user}});
    const int rows = o.number(QStringLiteral("reminders"), 200000);
    // The insert writes its own ids from 1 upwards, so it needs those ids to be free and is left
    // out once there are enough rows.
    if (count(db, QStringLiteral("yadavari")) >= rows)
        return;
    const int firstYear = shamsiToday().myyear.toInt() - 5;
    // Row 1234 belongs to the series headed by 1233 (1233 mod 4 is 1, taken from 1234). Its date
    // has the year firstYear + 4, month 04 (123 mod 12, plus 1) and day 11 (1234 DIV 120 is 10,
    // plus 1). The year changes with each row, the month every 10 rows and the day every 120, so
    // the rows spread over all ten years.
    db.exec(
        QStringLiteral(
            "INSERT INTO yadavari (id_yadavari, id_sargrooh, date_yadavari, tedad_tekrar, fasele_tekrar, "
            "dore_tekrar, matn_yadavari, id_malekin, id_motaghaziyan, id_gharardad, `date`, `time`, user_name) "
            "SELECT seq, seq - MOD(seq - 1, 4), "
            "CONCAT(%2 + MOD(seq, 10), '/', LPAD(1 + MOD(seq DIV 10, 12), 2, '0'), '/', "
            "LPAD(1 + MOD(seq DIV 120, 30), 2, '0')), 3, 7, 'روز', "
            "ELT(1 + MOD(seq, 4), CONCAT('تمدید قرارداد اجاره شماره ', seq), 'تماس با مالک جهت بازدید', "
            "'پیگیری وام مسکن متقاضی', CONCAT('جلسه با خریدار ', MOD(seq, 997))), "
            "IF(MOD(seq DIV 4, 10) = 1, seq, NULL), IF(MOD(seq DIV 4, 10) = 2, seq, NULL), "
            "IF(MOD(seq DIV 4, 10) = 3, seq, NULL), CONCAT(%2, '/01/01'), '10:00:00', "
            "ELT(1 + MOD(seq DIV 4, 4), '1', 'sara', 'ali', 'reza') FROM %1")
            .arg(seq(rows))
            .arg(firstYear));
}

void run(TDatabase& db, const Options&)
{
    // One model serves all the lists below; each sets a new filter, so a row count must be printed
    // before the next one.
    PagedQueryModel model;
    ReminderStore::setUpList(model, {{QStringLiteral("id_yadavari"), QStringLiteral("شناسه")},
                                     {QStringLiteral("date_yadavari"), QStringLiteral("تاریخ یادآوری")},
                                     {QStringLiteral("matn_yadavari"), QStringLiteral("متن یادآوری")}});
    const Tmydate t = shamsiToday();
    const ShamsiDay today{t.myyear.toInt(), t.mymonth.toInt(), t.myday.toInt()};
    const QString from = today.text();
    const QString to = ShamsiDay{today.year + 5, today.month, today.day}.text();
    // Dates are compared as text. The bare statement accepts just the full form, so '1403/1/5' is
    // left out, and what remains is in date order when sorted as text.
    const QString dateForm = QStringLiteral(" AND date_yadavari REGEXP '^[0-9]{4}/[0-9]{2}/[0-9]{2}$'");

    auto showPage = [&model] {
        model.refresh();
        for (int row = 0; row < std::min(model.rowCount(), 30); ++row)
            model.data(model.index(row, 2));
    };
    auto list = [&](const ReminderListFilter& filter) {
        return measure([&] {
            ReminderStore::setListFilter(model, filter);
            showPage();
        });
    };
    // Adds the date form and the sort order to the given condition. dateForm has no question
    // marks, so the values need to match only those in where.
    auto bare = [&](const QString& where, const QVariantList& values) {
        return measure([&] {
            QSqlQuery q = db.exec(QStringLiteral("SELECT id_yadavari FROM yadavari WHERE ") + where +
                                      dateForm + QStringLiteral(" ORDER BY date_yadavari, id_yadavari"),
                                  values, TDatabase::Cursor::ForwardOnly);
            while (q.next()) {
            }
        });
    };
    // Stands in place of a user's name when the list is for all users, hence no user_name in the
    // bare conditions beside it.
    const QString all = QStringLiteral("همه کاربران");

    const double open = list({QString(), all, from, to});
    const double openBare =
        bare(QStringLiteral("matn_yadavari LIKE ? ESCAPE '!' AND date_yadavari BETWEEN ? AND ?"),
             {containsPattern(QString()), from, to});
    qInfo("reminder list rows in the default range: %d", model.rowCount());
    report("reminder list: open (today to five years on), show a page", open, openBare);

    // Meeting texts end in the row number mod 997, so this fits the numbers 12 and 120 to 129,
    // eleven of the 997.
    const QString typed = QStringLiteral("جلسه با خریدار 12");
    const double text = list({typed, all, from, to});
    const double textBare =
        bare(QStringLiteral("matn_yadavari LIKE ? ESCAPE '!' AND date_yadavari BETWEEN ? AND ?"),
             {containsPattern(typed), from, to});
    qInfo("reminder list rows for a typed text: %d", model.rowCount());
    report("reminder list: a text in the default range, show a page", text, textBare);

    // The list takes the shown name while the reminders hold the user name, so the bare side asks
    // for 'sara'.
    const double user = list({QString(), QStringLiteral("کاربر sara"), from, to});
    const double userBare = bare(QStringLiteral("matn_yadavari LIKE ? ESCAPE '!' AND user_name = ? AND "
                                                "date_yadavari BETWEEN ? AND ?"),
                                 {containsPattern(QString()), QStringLiteral("sara"), from, to});
    qInfo("reminder list rows of one user: %d", model.rowCount());
    report("reminder list: one user in the default range, show a page", user, userBare);

    const ShamsiSpan span = spanAround(today, 2, 2);
    // Both sides get the same two bounds, the span's first day and lastStoredOn() of its last, so
    // they cover the same dates.
    const double todays = measure([&] {
        ReminderStore::setSpanFilter(model, span.first.text(), lastStoredOn(span.last).text());
        showPage();
    });
    const double todaysBare = bare(QStringLiteral("date_yadavari BETWEEN ? AND ?"),
                                   {span.first.text(), lastStoredOn(span.last).text()});
    qInfo("reminders in today's span: %d", model.rowCount());
    report("today's reminders: the span, show a page", todays, todaysBare);

    QList<int> days;
    const double marks = measure([&] { days = reminderDaysOfMonth(today.year, today.month, db); });
    // Days 0 and 99 lie outside any month, so as text bounds they take in every day without
    // working out the month's length.
    const double marksBare = measure([&] {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT DISTINCT date_yadavari FROM yadavari WHERE date_yadavari "
                           "BETWEEN ? AND ?"),
            {ShamsiDay{today.year, today.month, 0}.text(), ShamsiDay{today.year, today.month, 99}.text()},
            TDatabase::Cursor::ForwardOnly);
        while (q.next()) {
        }
    });
    qInfo("marked days this month: %lld", static_cast<long long>(days.size()));
    report("calendar: one month's marks", marks, marksBare);
}

const Register area({.name = QStringLiteral("reminders"), .generate = generate, .run = run, .order = 60});

} // namespace
