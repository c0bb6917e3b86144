// The sent messages: a million sms rows over five years and several users, and the SMS report's searches.
#include <algorithm>

#include <QSqlQuery>

#include "BenchSupport.h"
#include "common/ShamsiDate.h"
#include "data/LikePattern.h"
#include "data/PagedQueryModel.h"
#include "messaging/SmsStore.h"

using namespace vrn;
using namespace vrn::bench;

namespace {

// Dates from two years before this Shamsi year to two years after it, so the report's default range
// (today to five years on) holds part of them.
void generate(TDatabase& db, const Options& o)
{
    const int rows = o.number(QStringLiteral("sms"), 1000000);
    // A table that already holds enough messages is left as it is, so later runs reuse the same
    // rows.
    if (count(db, QStringLiteral("sms")) >= rows)
        return;
    // MOD(seq, 5) adds 0 to 4 to this year: if today is in 1403, the rows run from 1401 to 1405.
    const int firstYear = shamsiToday().myyear.toInt() - 2;
    // Year, month and day come from successive divisions of seq, so they vary independently. With
    // a first year of 1401, seq 127 gives year 1401 + 2, month 1 + MOD(25, 12) = 02 and day 1 + 2
    // = 03, stored as 1403/02/03. Days stop at 29 because the last Shamsi month has no more in a
    // common year.
    db.exec(
        QStringLiteral(
            "INSERT INTO sms (date_sms, time_sms, matn_payamak, phone, `date`, `time`, user_name, vaziyat_ersal) "
            "SELECT CONCAT(%2 + MOD(seq, 5), '/', LPAD(1 + MOD(seq DIV 5, 12), 2, '0'), '/', "
            "LPAD(1 + MOD(seq DIV 60, 29), 2, '0')) AS d, '10:00:00', "
            "ELT(1 + MOD(seq, 4), 'مشتري گرامي، ملک شما در املاک نمونه سپرده شد.', "
            "'مشتري گرامي، موارد مناسبي جهت درخواست شما يافت شده است.', "
            "'جهت تمديد قرارداد ملکي خود به دفتر مراجعه فرماييد.', CONCAT('تخفیف ویژه شماره ', seq)), "
            "CONCAT('0912', LPAD(MOD(seq * 7919, 10000000), 7, '0')), "
            "CONCAT(%2 + MOD(seq, 5), '/01/01'), '10:00:00', ELT(1 + MOD(seq, 4), '1', 'sara', 'ali', 'reza'), "
            "IF(MOD(seq, 10) = 0, 0, -1) FROM %1")
            .arg(seq(rows))
            .arg(firstYear));
}

// One model serves both searches; only its filter changes between them, so the row count printed
// after each belongs to the search just timed.
void run(TDatabase& db, const Options&)
{
    PagedQueryModel model;
    SmsStore::setUpReport(model, {{QStringLiteral("id_sms"), QStringLiteral("شناسه پیامک")},
                                  {QStringLiteral("date_sms"), QStringLiteral("تاریخ ارسال")},
                                  {QStringLiteral("phone"), QStringLiteral("شماره تلفن")},
                                  {QStringLiteral("matn_payamak"), QStringLiteral("متن پیامک")}});
    const Tmydate today = shamsiToday();
    const QString from = storedDateText(today);
    // Same month and day five years on. Stored dates are zero-padded year/month/day, so BETWEEN on
    // the text follows the calendar order.
    const QString to = storedDateText(today.myyear.toInt() + 5, today.mymonth.toInt(), today.myday.toInt());

    // The search the window runs when it opens, then the first page on screen.
    auto program = [&](const SmsReportFilter& filter) {
        // Times setting the filter, refreshing and reading column 3, the message text, of up to 30
        // rows, so fetching the shown rows counts as well as finding them.
        return measure([&] {
            SmsStore::setReportFilter(model, filter);
            model.refresh();
            for (int row = 0; row < std::min(model.rowCount(), 30); ++row)
                model.data(model.index(row, 3));
        });
    };
    // The comparison figure: the ids alone, in date order with the id settling ties, read to the
    // last row with no limit. The values must come in the order of the question marks in the
    // condition.
    auto bare = [&](const QString& where, const QVariantList& values) {
        return measure([&] {
            QSqlQuery q = db.exec(QStringLiteral("SELECT id_sms FROM sms WHERE ") + where +
                                      QStringLiteral(" ORDER BY date_sms, id_sms"),
                                  values, TDatabase::Cursor::ForwardOnly);
            while (q.next()) {
            }
        });
    };

    const SmsReportFilter opening{QString(), QString(), from, to};
    const double open = program(opening);
    // The pattern leaves out rows whose date is not in the full ten-character form, even if their
    // text falls between the two bounds.
    const double openBare = bare(QStringLiteral("date_sms BETWEEN ? AND ? AND date_sms REGEXP "
                                                "'^[0-9]{4}/[0-9]{2}/[0-9]{2}$'"),
                                 {from, to});
    qInfo("sms report rows in the default range: %d", model.rowCount());
    report("sms report: open (today to five years on), show a page", open, openBare);

    // Only rows with MOD(seq, 4) = 3 carry this text with their number behind it, so the search
    // meets numbers that begin with 12, such as 123 and 127, but not 12 itself.
    const SmsReportFilter typed{QString(), QStringLiteral("تخفیف ویژه شماره 12"), from, to};
    const double text = program(typed);
    // The pattern is bound twice, once for the message and once for the phone, ahead of the two
    // dates. Its escape character has to be the '!' named in the SQL.
    const double textBare =
        bare(QStringLiteral(
                 "(matn_payamak LIKE ? ESCAPE '!' OR phone LIKE ? ESCAPE '!') AND date_sms BETWEEN ? AND ?"),
             {containsPattern(typed.text), containsPattern(typed.text), from, to});
    qInfo("sms report rows for a typed text: %d", model.rowCount());
    report("sms report: a text in the default range, show a page", text, textBare);
}

const Register area({.name = QStringLiteral("sms"), .generate = generate, .run = run, .order = 50});

} // namespace
