// The schema upgrade on an older database: the shape and data it leaves, its messages, a second run.
#include <atomic>
#include <thread>

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include "admin/SchemaUpgradeRun.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "data/Database.h"
#include "data/SchemaColumns.h"
#include "data/SchemaUpgrade.h"
#include "data/Users.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::TestDatabase;

namespace {

// The two texts a step can show. A success is compared whole, while a failure is matched only as
// the first line of a warning, since the reason follows it after a line break.
struct StepTexts
{
    QString success;
    QString failure;
};

// The order is that of the upgrade's steps, and the tests pick entries by index from zero: 5 is
// the conversion of the owners' table, 11 the template rows, 13 the SMS status. A new entry in the
// middle shifts these indexes and needs one more letter in each outcome string below.
const QList<StepTexts> steps = {
    {QStringLiteral("ستون عکس در جدول اشخاص ایجاد گردید"),
     QStringLiteral("خطا در ساخت ستون عکس در جدول اشخاص")},
    {QStringLiteral("تلفن ها در جدول مالکین بروز گردید"),
     QStringLiteral("خطا در بروزرسانی تلفن اشخاص در جدول مالکین")},
    {QStringLiteral("تلفن ها در جدول متقاضیان بروز گردید"),
     QStringLiteral("خطا در ساخت تلفن اشخاص در جدول متقاضیان")},
    {QStringLiteral("مبلغ کمیسیون مالک به جدول قرارداد اضافه گردید"),
     QStringLiteral("خطا در ساخت مبلغ کمیسیون مالک در جدول قرارداد")},
    {QStringLiteral("مبلغ کمیسیون متقاضی به جدول قرارداد اضافه گردید"),
     QStringLiteral("خطا در ساخت مبلغ کمیسیون متقاضی در جدول قرارداد")},
    {QStringLiteral("تغییر نوع جدول مالکین انجام شد"), QStringLiteral("خطا در تغییر نوع جدول مالکین")},
    {QStringLiteral("تغییر نوع جدول متقاضیان انجام شد"), QStringLiteral("خطا در تغییر نوع جدول متقاضیان")},
    {QStringLiteral("تغییر نوع جدول قرارداد انجام شد"), QStringLiteral("خطا در تغییر نوع جدول قرارداد")},
    {QStringLiteral("بروزرسانی جدول کاربران انجام شد"), QStringLiteral("خطا در بروزرسانی جدول کاربران")},
    {QStringLiteral("جدول تاریخچه عملیات کاربران ساخته شد"),
     QStringLiteral("خطا در ساخت جدول عملیات کاربران")},
    {QStringLiteral("جدول پیامک پیش نویس ساخته شد"), QStringLiteral("خطا در ساخت جدول پیامک پیش نویس")},
    {QStringLiteral("بروزرسانی مقادیر پیش فرض جدول پیامک پیشنویس انجام شد"),
     QStringLiteral("خطا در بروزرسانی مقادیر پیش فرض جدول پیامک پیشنویس")},
    {QStringLiteral("تلفن و آدرس دفتر اضافه شد"), QStringLiteral("خطا در اضافه کردن تلفن و آدرس دفتر")},
    {QStringLiteral("وضعیت ارسال پیامک اضافه شد"), QStringLiteral("خطا در اضافه کردن وضعیت ارسال پیامک")},
    {QStringLiteral("جدول نشانه های ذخیره ساخته شد"), QStringLiteral("خطا در ساخت جدول نشانه های ذخیره")},
};
// Kept apart from the list above because one step can show two messages: adding the column, then
// filling it. The list can so keep one entry for each step.
const StepTexts ownersPhoneColumn = {QStringLiteral("تلفن اشخاص در جدول مالکین ایجاد گردید"),
                                     QStringLiteral("خطا در ساخت تلفن اشخاص در جدول مالکین")};
// The failure text here is the same as that of the third step itself, so for applicants the first
// line of a warning does not tell whether adding the column or filling it went wrong.
const StepTexts applicantsPhoneColumn = {QStringLiteral("تلفن اشخاص در جدول متقاضیان ایجاد گردید"),
                                         QStringLiteral("خطا در ساخت تلفن اشخاص در جدول متقاضیان")};
// Expected in the info column of the row that each run adds to user_log, whether or not its steps
// had work to do.
const QString logText = QStringLiteral("بروزرسانی اطلاعات جداول پایگاه داده");
// Expected as the last message, and only when no step failed; the failure tests check that it is
// absent.
const QString endText = QStringLiteral("پایان عملیات بروز رسانی");
// The name that account 2 carries after the upgrade. Before it, a login to the same account
// returns another, shorter name.
const QString adminName = QStringLiteral("مدیر نرم افزار");

// The icon becomes part of the string, so that one comparison of two lists checks kind, text and
// order together.
QString ok(const QString& text)
{
    return QStringLiteral("information: ") + text;
}

// The lists built by expectedMessages hold no entry with this prefix, so a single warning in a run
// makes the comparison with them fail and prints its text.
QString failed(const QString& text)
{
    return QStringLiteral("warning: ") + text;
}

// "information: text" or "warning: text" for each message shown, in order.
QStringList shownMessages(const MessageRecorder& recorder)
{
    QStringList shown;
    for (const MessageRecorder::Shown& s : recorder.shown()) {
        // An icon of another kind, such as the error shown when the log cannot be written, gets a
        // prefix that no expected list contains. It is kept rather than dropped, so that it cannot
        // pass unseen.
        if (s.icon == MessageIcon::Information)
            shown << ok(s.text);
        else if (s.icon == MessageIcon::Warning)
            shown << failed(s.text);
        else
            shown << QStringLiteral("other: ") + s.text;
    }
    return shown;
}

// The messages of a run; one letter for each of the fifteen steps: S a success, d a step that found its
// work done and says nothing; in steps 2 and 3 the column's own message first when it was added.
QStringList expectedMessages(const QString& outcomes, bool ownersColumnAdded, bool applicantsColumnAdded)
{
    // With fifteen S and both columns added this gives 2 + 15 + 1 = 18 messages; with fifteen d
    // and no column added only the closing one is left.
    QStringList list;
    for (int i = 0; i < steps.size(); ++i) {
        if (i == 1 && ownersColumnAdded)
            list << ok(ownersPhoneColumn.success);
        if (i == 2 && applicantsColumnAdded)
            list << ok(applicantsPhoneColumn.success);
        // Only S adds a message. The string is read at every index of the step list, so it must be
        // at least as long as that list.
        if (outcomes.at(i) == QLatin1Char('S'))
            list << ok(steps.at(i).success);
    }
    // Added without a condition: the result describes a run in which no step failed. Runs with a
    // failure are checked through warningsOf instead.
    list << ok(endText);
    return list;
}

// The warnings a run showed.
QStringList warningsOf(const MessageRecorder& recorder)
{
    // Everything that is not plain information counts, errors included, so an empty result means
    // that nothing of the run was reported as a problem.
    QStringList warnings;
    for (const MessageRecorder::Shown& s : recorder.shown())
        if (s.icon != MessageIcon::Information)
            warnings << s.text;
    return warnings;
}

// One letter for each entry of the step list. An older database needs work in all of them, the
// template rows and the table of save marks included.
const QString firstRunOutcomes = QStringLiteral("SSSSSSSSSSSSSSS");
// Every step finds its work done, and says nothing.
const QString secondRunOutcomes = QStringLiteral("ddddddddddddddd");

// The key templates as the document gives them, title and text.
// clang-format off
QList<QPair<QString, QString>> documentTemplates()
{
    // The texts are compared character for character, so the line breaks are spelled out as CR LF
    // and do not depend on how this source file is saved.
    const QString crlf = QStringLiteral("\r\n");
    const QString reminder =
        QStringLiteral("مشتري گرامي جهت پيگيري امور ملکي خود لطفا هرچه سريعتر به آدرس دفتر مراجعه فرماييد.") +
        crlf + QStringLiteral(" با سپاس") + crlf + QStringLiteral(" #نام دفتر#") + crlf +
        QStringLiteral(" آدرس: #آدرس دفتر#") + crlf + QStringLiteral(" تلفن: #تلفن دفتر#");
    // Differs from the reminder above only in the blanks before the line breaks. The two must not
    // be merged: template 1 and template 10 use the first, templates 2 and 3 this one.
    const QString followUp =
        QStringLiteral(
            "مشتري گرامي جهت پيگيري امور ملکي خود لطفا هرچه سريعتر به آدرس دفتر مراجعه فرماييد. ") +
        crlf + QStringLiteral(" با سپاس ") + crlf + QStringLiteral(" #نام دفتر# ") + crlf +
        QStringLiteral(" آدرس: #آدرس دفتر# ") + crlf + QStringLiteral(" تلفن: #تلفن دفتر#");
    const QString found = QStringLiteral("مشتري گرامي، موارد مناسبي جهت درخواست شما يافت شده است. جهت پيگيري به آدرس دفتر مراجعه بفرماييد. ") +
                          crlf + QStringLiteral(" با سپاس ") + crlf + QStringLiteral(" #نام دفتر# ") + crlf +
                          QStringLiteral(" آدرس: #آدرس دفتر# ") + crlf + QStringLiteral(" تلفن: #تلفن دفتر#");
    // The position gives the id: entry 0 is template 1, entry 9 is template 10. The fourth text is
    // the one that also ends in a line break. The letters are the Arabic yeh, on which the
    // look-alike title test depends.
    return {
        {QStringLiteral("يادآوري قرارداد"), reminder},
        {QStringLiteral("يادآوري متقاضيان"), followUp},
        {QStringLiteral("يادآوري مالکين"), followUp},
        {QStringLiteral("ثبت قرارداد"),
         QStringLiteral("مشتري گرامي، قرارداد شما در #نام دفتر# ثبت شد. از اينکه اين مجموعه را براي انجام معاملات خود انتخاب کرده ايد سپاسگزاريم. ") +
             crlf + QStringLiteral(" تلفن: #تلفن دفتر#") + crlf},
        {QStringLiteral("ثبت متقاضيان"),
         QStringLiteral(
             "مشتري گرامي، درخواست شما در#نام دفتر# ثبت شد.به محض يافتن مورد مناسب، با شما تماس خواهيم گرفت. از اينکه اين مجموعه را براي انجام معاملات خود انتخاب کرده ايد سپاسگزاريم. ") +
             crlf + QStringLiteral(" تلفن: #تلفن دفتر#")},
        {QStringLiteral("ثبت مالکين"),
         QStringLiteral(
             "مشتري گرامي، ملک شما در #نام دفتر# سپرده شد.به محض يافتن متقاضي مناسب، با شما تماس خواهيم گرفت. از اينکه اين مجموعه را براي انجام معاملات خود انتخاب کرده ايد سپاسگزاريم. ") +
             crlf + QStringLiteral(" تلفن: #تلفن دفتر#")},
        {QStringLiteral("قراردادها"),
         QStringLiteral("مشتري گرامي، جهت تمديد قرارداد ملکي خود و يا تعيين وضعيت آن لطفا هرچه سريعتر به آدرس دفتر مراجعه فرماييد. ") +
             crlf + QStringLiteral(" با سپاس ") + crlf + QStringLiteral(" #نام دفتر# ") + crlf +
             QStringLiteral(" آدرس: #آدرس دفتر# ") + crlf + QStringLiteral(" تلفن: #تلفن دفتر#")},
        {QStringLiteral("متقاضيان"), found},
        {QStringLiteral("مالکين"), found},
        {QStringLiteral("اشخاص"), reminder},
    };
}
// clang-format on

QStringList rowsOf(QSqlQuery q)
{
    // Reads an executed query to its end, one string for a row with the fields joined by a bar,
    // such as "1|1234567|2500000|NULL|12000000000|2400000". No rows give an empty list. The
    // strings are meant for comparing, not for splitting: a bar inside a field is not escaped.
    QStringList rows;
    while (q.next()) {
        QStringList fields;
        // NULL is written as a word so that it differs from an empty text, which leaves nothing
        // between the bars. The phone and money tests depend on that difference.
        for (int i = 0; i < q.record().count(); ++i)
            fields << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

// Runs on the connection that the test database object hands out, not on the program's own, so
// that looking at the result does not depend on the state of the session under test. It can also
// read a schema other than the current one.
QSqlQuery adminQuery(const TestDatabase& t, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(t.admin());
    bool done;
    // Without values the statement is sent as it stands; with values it is prepared first and they
    // are bound in order to its question marks.
    if (values.isEmpty()) {
        done = q.exec(sql);
    } else {
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        done = q.exec();
    }
    // Ends the whole test program. QVERIFY cannot be used here, because on failure it returns
    // without a value and this function has to return a query.
    if (!done)
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q;
}

// Every table's columns with their types, engine and collation, and every index, of one database.
QStringList shapeOf(const TestDatabase& t, const QString& schema)
{
    // The rows carry the table name but not the schema name, so the lists of two databases can be
    // equal. The ordinal position is among the fields: a column added in the wrong place is a
    // difference, even when its type is right.
    QStringList shape = rowsOf(adminQuery(
        t,
        QStringLiteral(
            "SELECT c.TABLE_NAME, c.ORDINAL_POSITION, c.COLUMN_NAME, c.COLUMN_TYPE, c.IS_NULLABLE, "
            "c.COLUMN_DEFAULT, c.EXTRA, c.COLLATION_NAME, t.ENGINE, t.TABLE_COLLATION "
            "FROM information_schema.COLUMNS c JOIN information_schema.TABLES t "
            "ON t.TABLE_SCHEMA = c.TABLE_SCHEMA AND t.TABLE_NAME = c.TABLE_NAME "
            "WHERE c.TABLE_SCHEMA = ? ORDER BY c.TABLE_NAME, c.ORDINAL_POSITION"),
        {schema}));
    // An index over several columns gives one row for each of them, and the sequence number makes
    // their order part of the comparison.
    shape << rowsOf(
        adminQuery(t,
                   QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE "
                                  "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = ? "
                                  "ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"),
                   {schema}));
    return shape;
}

// Row count and checksum of every table of the program.
QStringList contentOf(const TestDatabase& t)
{
    QStringList content;
    // The list follows the order of schemaTables, so two snapshots can be compared entry by entry.
    // Table names cannot be bound as values, hence the quoted name put into the statement.
    for (const TableColumns& table : schemaTables()) {
        const QString count =
            rowsOf(adminQuery(t, QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table.table))).value(0);
        QSqlQuery sum = adminQuery(t, QStringLiteral("CHECKSUM TABLE `%1`").arg(table.table));
        // The statement answers with one row, table name first and checksum second, which is why
        // column 1 is read.
        sum.next();
        content << table.table + QLatin1Char(':') + count + QLatin1Char(':') + sum.value(1).toString();
    }
    return content;
}

// Asks for one value over the program's own connection, so it also shows session settings as the
// program has them. NULL is written as the same word that rowsOf uses.
QString text(const QString& sql, const QVariantList& values = {})
{
    const QVariant v = TDatabase::instance().scalar(sql, values);
    return v.isNull() ? QStringLiteral("NULL") : v.toString();
}

// DATABASE() is the schema the program's connection currently works on. DATA_TYPE is the bare type
// without a length, so the result can be compared with "bigint" or "varchar".
QString dataType(const QString& table, const QString& column)
{
    return text(
        QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                       "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
        {table, column});
}

// Gives rows as "id|title|text", the form keyTemplateRows builds, so the two lists compare
// directly. The line breaks inside a text stay within one entry.
QStringList templatesInTable()
{
    return rowsOf(TDatabase::instance().exec(
        QStringLiteral("SELECT id_sms_pishnevis, onvan_sms_pishnevis, matn_sms_pishnevis FROM sms_pishnevis "
                       "ORDER BY id_sms_pishnevis")));
}

QStringList keyTemplateRows()
{
    QStringList rows;
    // Title and text are filled in by one call with two arguments, so a percent sign with a digit
    // inside a title would not be taken for the place of the text.
    for (const SmsTemplate& t : keySmsTemplates())
        rows << QStringLiteral("%1|%2|%3").arg(t.id).arg(t.title, t.text);
    return rows;
}

} // namespace

// Each test makes its own database, or two when it needs a model of the current shape, and then
// works through db, the program's single database object. After an upgrade it compares the
// messages recorded, the data and the shape.
class TestSchemaUpgrade : public QObject
{
    Q_OBJECT
    TDatabase& db = TDatabase::instance();

private slots:
    // Runs before every test function and every data row. The name set here turns up in the log
    // row and the template rows, and the fixed moment gives them the date 1398/10/15 and the time
    // 10:20:30.
    void init()
    {
        appState().username = QStringLiteral("1");
        // 1398/10/15: month and day both of two digits.
        Clock::setSource([] { return QDateTime(QDate(2020, 1, 5), QTime(10, 20, 30)); });
    }

    // Clock source and user name are state of the whole process. Qt Test calls this after a failed
    // test too, so the next one starts without them.
    void cleanup()
    {
        Clock::setSource({});
        appState().username.clear();
    }

    void keyTemplatesAreTheDocumentedTexts()
    {
        const QList<SmsTemplate> keys = keySmsTemplates();
        const QList<QPair<QString, QString>> expected = documentTemplates();
        // The sizes are compared first, so that the loop below can read both lists with one index.
        QCOMPARE(keys.size(), expected.size());
        for (int i = 0; i < keys.size(); ++i) {
            // Ids without a gap from 1 are part of the contract: the test of the first run expects
            // the rows in the table under these same ids.
            QCOMPARE(keys.at(i).id, i + 1);
            QCOMPARE(keys.at(i).title, expected.at(i).first);
            QCOMPARE(keys.at(i).text, expected.at(i).second);
        }
    }

    void firstRunBringsTheOldShapeToTheCurrentOne()
    {
        // The model of the shape to reach. It is made before the older database, and the program's
        // connection then works on the latter, the one being upgraded.
        TestDatabase current(TestDatabase::Shape::Current);
        TestDatabase t(TestDatabase::Shape::Old);
        MessageRecorder recorder;
        // The caller's wait window goes after the steps and the log entry, before the closing message.
        qsizetype shownWhenDone = -1;
        int logRowsWhenDone = -1;
        // The -1 in both variables would remain if the callback were not called. It is expected
        // after 17 messages (two for added columns and fifteen for the steps) and with the log row
        // already written; the eighteenth message is the closing one.
        QVERIFY(runSchemaUpgradeShown(db, [&] {
            shownWhenDone = recorder.shown().size();
            logRowsWhenDone = text(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt();
        }));

        QCOMPARE(shownMessages(recorder), expectedMessages(firstRunOutcomes, true, true));
        QCOMPARE(shownWhenDone, recorder.shown().size() - 1);
        QCOMPARE(logRowsWhenDone, 1);
        // Reads both schemas over one connection. Since positions, defaults, collations, engines
        // and indexes are in the lists, an upgraded database must match a new one in all of them,
        // not just have the same columns.
        QCOMPARE(shapeOf(t, t.name()), shapeOf(t, current.name()));
        for (const TableColumns& table : schemaTables())
            QVERIFY2(db.missingColumns(table.table).isEmpty(), qPrintable(table.table));

        // Money texts as whole numbers; NULL stays NULL.
        const QStringList money = rowsOf(db.exec(QStringLiteral(
            "SELECT id_malekin, fee_metri, fee_kol, fee_metri_vahedha, fee_kol_vahedha, karshenasi_mablagh "
            "FROM malekin ORDER BY id_malekin")));
        // In row 1 the text "1,234,567" has become 1234567. The amount 12000000000 in the same row
        // is above the 32-bit limit of 4294967295, so these columns need a 64-bit type.
        QCOMPARE(money, QStringList({QStringLiteral("1|1234567|2500000|NULL|12000000000|2400000"),
                                     QStringLiteral("2|3500000|150000000|NULL|NULL|NULL"),
                                     QStringLiteral("3|25000000|NULL|NULL|NULL|2500000"),
                                     QStringLiteral("4|NULL|NULL|NULL|NULL|NULL")}));
        QCOMPARE(
            rowsOf(db.exec(QStringLiteral("SELECT min_fee_kol, max_fee_kol, min_fee_metri, max_fee_metri "
                                          "FROM motaghaziyan ORDER BY id_motaghaziyan"))),
            QStringList({QStringLiteral("1000000000|2000000000|NULL|50000000"),
                         QStringLiteral("100000000|200000000|NULL|NULL"),
                         QStringLiteral("NULL|NULL|2000000|3000000")}));
        // The older shape has no commission columns. The upgrade adds them with a default of 0, so
        // existing contracts read 0 there and not NULL.
        QCOMPARE(
            rowsOf(db.exec(QStringLiteral("SELECT fee_kol, fee_metri, fee_komeision_malek, "
                                          "fee_komeision_motaghazi FROM gharardad ORDER BY id_gharardad"))),
            QStringList({QStringLiteral("1750000000|NULL|0|0"), QStringLiteral("150000000|3500000|0|0")}));

        // Persons' phones copied; a file whose person is gone keeps none.
        QCOMPARE(rowsOf(db.exec(QStringLiteral("SELECT tell_ashkhas FROM malekin ORDER BY id_malekin"))),
                 QStringList({QStringLiteral("09121234567\r\n02144556677"), QStringLiteral("09351112233"),
                              QStringLiteral("09195554433"), QStringLiteral("NULL")}));
        QCOMPARE(
            rowsOf(db.exec(QStringLiteral("SELECT tell_ashkhas FROM motaghaziyan ORDER BY id_motaghaziyan"))),
            QStringList({QStringLiteral("09351112233"), QStringLiteral("09195554433"),
                         QStringLiteral("09121234567\r\n02144556677")}));

        // The administrator renamed, the built-in accounts gone, an ordinary account kept.
        QCOMPARE(
            rowsOf(db.exec(QStringLiteral("SELECT id_user, user_name, name FROM user ORDER BY id_user"))),
            QStringList({QStringLiteral("2|1|") + adminName, QStringLiteral("9|sara|سارا محمدی")}));

        // The ten key templates at ids 1 to 10, stamped with today.
        QCOMPARE(templatesInTable(), keyTemplateRows());
        // DISTINCT with a single row as the result shows that all the templates carry the same
        // date, time and user.
        QCOMPARE(
            rowsOf(db.exec(QStringLiteral("SELECT DISTINCT sms_pishnevis_date, sms_pishnevis_time, user_name "
                                          "FROM sms_pishnevis"))),
            QStringList({QStringLiteral("1398/10/15|10:20:30|1")}));

        // One log row for the run.
        QCOMPARE(rowsOf(db.exec(QStringLiteral("SELECT user_log_date, user_name, name, info FROM user_log"))),
                 QStringList({QStringLiteral("1398/10/15|1|%1|%2").arg(adminName, logText)}));

        // Rows of the other tables are all there.
        QCOMPARE(rowsOf(db.exec(QStringLiteral(
                     "SELECT (SELECT COUNT(*) FROM setting), (SELECT COUNT(*) FROM ashkhas), "
                     "(SELECT COUNT(*) FROM sms), (SELECT name_daftar FROM setting WHERE id_Setting = 2)"))),
                 QStringList({QStringLiteral("2|3|1|دفتر املاک نمونه")}));
    }

    // The two modes treat a value that is too long differently: MySQL refuses it in strict mode
    // and otherwise cuts it with a warning. A hash could be lost in either way, so the login is
    // tried in both.
    void olderOfficeLogsInBeforeItsUpgrade_data()
    {
        QTest::addColumn<QString>("sqlMode");
        QTest::newRow("strict") << QStringLiteral("STRICT_ALL_TABLES");
        QTest::newRow("not strict") << QString();
    }
    void olderOfficeLogsInBeforeItsUpgrade()
    {
        QFETCH(QString, sqlMode);
        TestDatabase t(TestDatabase::Shape::Old);
        // The mode belongs to this session, so it is set after the test database exists and the
        // connection works on it.
        db.exec(QStringLiteral("SET SESSION sql_mode = ?"), {sqlMode});
        const QString storedPassword = QStringLiteral("SELECT password FROM user WHERE id_user = 2");

        // The 45-character column cannot hold a hash: the plain password stays and logs in again.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(UserStore().login(QStringLiteral("1"), QStringLiteral("1")), QStringLiteral("مدیر"));
            QCOMPARE(text(storedPassword), QStringLiteral("1"));
        }
        QVERIFY(!UserStore().login(QStringLiteral("1"), QStringLiteral("2")));

        {
            // Has its own block so that the recorder is gone before the logins that follow.
            MessageRecorder quiet;
            QVERIFY(runSchemaUpgradeShown());
        }
        // After the widening the next login stores the hash, and the hash logs in.
        QVERIFY(UserStore().login(QStringLiteral("1"), QStringLiteral("1")));
        // The stored value is checked on its own as well as through the login: a plain text that
        // still matched would satisfy the login alone.
        QVERIFY(PasswordHash::isHash(text(storedPassword)));
        QVERIFY(PasswordHash::verify(QStringLiteral("1"), text(storedPassword)));
        QVERIFY(UserStore().login(QStringLiteral("1"), QStringLiteral("1")));
        QVERIFY(!UserStore().login(QStringLiteral("1"), QStringLiteral("2")));
    }

    // Shares the rows of the login test, so both tests run under the same two modes.
    void olderOfficeAddsAndEditsUsersBeforeItsUpgrade_data() { olderOfficeLogsInBeforeItsUpgrade_data(); }
    void olderOfficeAddsAndEditsUsersBeforeItsUpgrade()
    {
        QFETCH(QString, sqlMode);
        TestDatabase t(TestDatabase::Shape::Old);
        db.exec(QStringLiteral("SET SESSION sql_mode = ?"), {sqlMode});
        UserStore users;
        UserAccount a;
        a.userName = QStringLiteral("reza");
        a.name = QStringLiteral("Reza");
        qint64 id = 0;
        QCOMPARE(users.add(a, QStringLiteral("first-pass"), QStringLiteral("1"), &id), AccountChange::Done);
        // The id is written into the statement because the same text is used for two readings,
        // before and after the edit.
        const QString storedPassword = QStringLiteral("SELECT password FROM user WHERE id_user = %1").arg(id);
        QCOMPARE(text(storedPassword), QStringLiteral("first-pass"));
        QCOMPARE(users.login(QStringLiteral("reza"), QStringLiteral("first-pass")), QStringLiteral("Reza"));

        // The account just added is read back, so there is one to dereference. The narrow column
        // applies to a changed password as well, and the plain text must again arrive whole.
        QCOMPARE(users.edit(*users.account(id), {}, QStringLiteral("second-pass"), QStringLiteral("1")),
                 AccountChange::Done);
        QCOMPARE(text(storedPassword), QStringLiteral("second-pass"));
        QVERIFY(users.login(QStringLiteral("reza"), QStringLiteral("second-pass")));
        // The earlier password must stop working, which shows that the edit replaced it.
        QVERIFY(!users.login(QStringLiteral("reza"), QStringLiteral("first-pass")));
    }

    // A database made by this version: the upgrade finds everything done and says only that it ended.
    void anUpToDateDatabaseHearsOnlyTheEnd()
    {
        TestDatabase t;
        // The log already holds three rows, so the count of 4 at the end shows both that the
        // upgrade left them alone and that it added a row of its own.
        for (int i = 0; i < 3; ++i)
            db.exec(QStringLiteral("INSERT INTO user_log (info) VALUES ('x')"));
        MessageRecorder recorder;
        QVERIFY(runSchemaUpgradeShown());
        QCOMPARE(shownMessages(recorder), QStringList{ok(endText)});
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt(), 4);
    }

    void secondRunChangesNothing()
    {
        TestDatabase t(TestDatabase::Shape::Old);
        {
            MessageRecorder quiet;
            QVERIFY(runSchemaUpgradeShown());
        }
        // Taken after the first run, so that whatever differs later was done by the second. Shape
        // and content are separate: a rebuilt table may keep its rows and still change a column.
        const QStringList shape = shapeOf(t, t.name());
        const QStringList content = contentOf(t);
        const int logRows = text(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt();

        MessageRecorder recorder;
        QVERIFY(runSchemaUpgradeShown());
        QCOMPARE(shownMessages(recorder), expectedMessages(secondRunOutcomes, false, false));
        QCOMPARE(shapeOf(t, t.name()), shape);
        // Only the log has a row more: the run's own entry.
        const QStringList after = contentOf(t);
        QCOMPARE(after.size(), content.size());
        // The log is passed over by the prefix of its entry, since a new row changes both its
        // count and its checksum. The check after the loop covers it.
        for (int i = 0; i < content.size(); ++i)
            if (!content.at(i).startsWith(QStringLiteral("user_log:")))
                QCOMPARE(after.at(i), content.at(i));
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM user_log")).toInt(), logRows + 1);
    }

    void phonesFillOnlyFilesWithoutOne()
    {
        TestDatabase t(TestDatabase::Shape::Old);
        MessageRecorder recorder;
        QVERIFY(runSchemaUpgradeShown());
        // Sets up the three cases: owner 1 has a phone of its own, owner 2 an empty text, owners 3
        // and 4 NULL. The next run must keep the first and fill 2 and 3. Owner 4 stays NULL
        // because its person no longer exists.
        db.exec(QStringLiteral("UPDATE malekin SET tell_ashkhas = CASE id_malekin WHEN 1 THEN 'own phone' "
                               "WHEN 2 THEN '' ELSE NULL END"));
        db.exec(QStringLiteral("UPDATE motaghaziyan SET tell_ashkhas = NULL WHERE id_motaghaziyan = 1"));
        // Without this the success messages of the first run would still be in the recorder and
        // would satisfy the two checks below.
        recorder.clear();
        QVERIFY(runSchemaUpgradeShown());
        QVERIFY(recorder.texts().contains(steps.at(1).success));
        QVERIFY(recorder.texts().contains(steps.at(2).success));
        QCOMPARE(rowsOf(db.exec(QStringLiteral("SELECT tell_ashkhas FROM malekin ORDER BY id_malekin"))),
                 QStringList({QStringLiteral("own phone"), QStringLiteral("09351112233"),
                              QStringLiteral("09195554433"), QStringLiteral("NULL")}));
        QCOMPARE(text(QStringLiteral("SELECT tell_ashkhas FROM motaghaziyan WHERE id_motaghaziyan = 1")),
                 QStringLiteral("09351112233"));
    }

    // The rule behind the rows: thousands separators and outer blanks are dropped, a leading minus
    // and the Persian and Arabic-Indic digits are accepted, and what remains must be a whole
    // number that fits in 64 bits.
    void moneyTexts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<QString>("stored");

        QTest::newRow("decimal") << QStringLiteral("12.5") << false << QString();
        QTest::newRow("letters") << QStringLiteral("abc") << false << QString();
        QTest::newRow("inner blank") << QStringLiteral("1 000") << false << QString();
        // A line break at the end is refused although blanks around a number are accepted; only
        // the latter count as padding.
        QTest::newRow("line break after") << QStringLiteral("1000\n") << false << QString();
        // One more than 9223372036854775807, the largest value of a BIGINT. This row and the next
        // pin the limit from both sides.
        QTest::newRow("beyond 64 bits") << QStringLiteral("9,223,372,036,854,775,808") << false << QString();
        QTest::newRow("largest 64-bit")
            << QStringLiteral("9,223,372,036,854,775,807") << true << QStringLiteral("9223372036854775807");
        QTest::newRow("persian digits") << QStringLiteral("۱۲,۵۰۰") << true << QStringLiteral("12500");
        QTest::newRow("arabic-indic digits") << QStringLiteral("١٢٣") << true << QStringLiteral("123");
        QTest::newRow("empty") << QString(QStringLiteral("")) << true << QStringLiteral("NULL");
        // When the separators are dropped no digit is left. That counts as no amount, so NULL is
        // stored and not 0.
        QTest::newRow("separators only") << QStringLiteral(",") << true << QStringLiteral("NULL");
        QTest::newRow("blanks around") << QStringLiteral(" 7,000 ") << true << QStringLiteral("7000");
        QTest::newRow("negative") << QStringLiteral("-5,000") << true << QStringLiteral("-5000");
    }

    void moneyTexts()
    {
        QFETCH(QString, value);
        QFETCH(bool, converts);
        QFETCH(QString, stored);
        TestDatabase t(TestDatabase::Shape::Old);
        // Only this one value differs from the usual older data, so the outcome of the owners'
        // conversion depends on it alone.
        db.exec(QStringLiteral("UPDATE malekin SET fee_kol = ? WHERE id_malekin = 3"), {value});
        MessageRecorder recorder;
        // A table left unconverted is an upgrade not done.
        QCOMPARE(runSchemaUpgradeShown(), converts);

        const QStringList shown = shownMessages(recorder);
        QCOMPARE(shown.contains(ok(steps.at(5).success)), converts);
        // Exactly one warning also shows that a refused value in one table does not make another
        // step fail.
        QCOMPARE(warningsOf(recorder).size(), converts ? 0 : 1);
        if (!converts)
            QVERIFY(warningsOf(recorder).first().startsWith(steps.at(5).failure + QLatin1Char('\n')));
        // The other tables are converted either way.
        QVERIFY(shown.contains(ok(steps.at(6).success)));
        QVERIFY(shown.contains(ok(steps.at(7).success)));
        if (converts) {
            QCOMPARE(dataType(QStringLiteral("malekin"), QStringLiteral("fee_kol")),
                     QStringLiteral("bigint"));
            QCOMPARE(text(QStringLiteral("SELECT fee_kol FROM malekin WHERE id_malekin = 3")), stored);
        } else {
            // Nothing of the table changed: every column is text with its data as it was.
            for (const QString& column :
                 {QStringLiteral("fee_metri"), QStringLiteral("fee_kol"), QStringLiteral("fee_metri_vahedha"),
                  QStringLiteral("fee_kol_vahedha"), QStringLiteral("karshenasi_mablagh")})
                QCOMPARE(dataType(QStringLiteral("malekin"), column), QStringLiteral("varchar"));
            QCOMPARE(text(QStringLiteral("SELECT fee_kol FROM malekin WHERE id_malekin = 3")), value);
            // A different column in a different row still has its separators. The values must
            // therefore be checked before any of them is rewritten, since one bad text leaves the
            // whole table as it was.
            QCOMPARE(text(QStringLiteral("SELECT fee_metri FROM malekin WHERE id_malekin = 1")),
                     QStringLiteral("1,234,567"));
        }
    }

    void missingKeyTemplatesComeBack_data()
    {
        QTest::addColumn<bool>("retitleSeventh");
        QTest::addColumn<QStringList>("expected");

        const QStringList keys = keyTemplateRows();
        // The test deletes all ids above 7, so templates 8, 9 and 10 are missing and must return
        // under their own ids, which makes the table equal to the full list again.
        QTest::newRow("last id 7") << false << keys;
        // Row 7 now carries the title of key template 9 written with the Persian yeh, which is
        // another title: key templates 7 and 9 are both missing.
        const SmsTemplate seventh = keySmsTemplates().at(6);
        const SmsTemplate ninth = keySmsTemplates().at(8);
        QString lookalike = ninth.title;
        lookalike.replace(QChar(0x064A), QChar(0x06CC));
        // If the title held no Arabic yeh, the replacement would change nothing and the row would
        // test an ordinary title.
        QVERIFY(lookalike != ninth.title);
        QStringList retitled = keys;
        // Row 7 keeps the look-alike title, since a row in the table is not overwritten. Templates
        // 8, 9 and 10 find their ids free and take them; template 7 finds its own id occupied and
        // goes behind them, to 11.
        retitled[6] = QStringLiteral("7|%1|%2").arg(lookalike, seventh.text);
        retitled << QStringLiteral("11|%1|%2").arg(seventh.title, seventh.text);
        QTest::newRow("last id 7, a look-alike title") << true << retitled;
    }

    void missingKeyTemplatesComeBack()
    {
        QFETCH(bool, retitleSeventh);
        QFETCH(QStringList, expected);
        TestDatabase t(TestDatabase::Shape::Old);
        MessageRecorder recorder;
        QVERIFY(runSchemaUpgradeShown());
        db.exec(QStringLiteral("DELETE FROM sms_pishnevis WHERE id_sms_pishnevis > 7"));
        if (retitleSeventh) {
            // Must build the same title as the data function does, because the expected rows
            // contain it.
            QString lookalike = keySmsTemplates().at(8).title;
            lookalike.replace(QChar(0x064A), QChar(0x06CC));
            db.exec(
                QStringLiteral("UPDATE sms_pishnevis SET onvan_sms_pishnevis = ? WHERE id_sms_pishnevis = 7"),
                {lookalike});
        }
        recorder.clear();
        QVERIFY(runSchemaUpgradeShown());
        QVERIFY(recorder.texts().contains(steps.at(11).success));
        QCOMPARE(templatesInTable(), expected);
    }

    // One of the two columns is already there, directly after the office name. The step has to add
    // only the other one and still end with both in their right order.
    void officePhoneAndAddress_data()
    {
        QTest::addColumn<QString>("present");
        QTest::newRow("phone only") << QStringLiteral(
            "ALTER TABLE setting ADD COLUMN tel_daftar VARCHAR(100) NULL DEFAULT NULL AFTER name_daftar");
        QTest::newRow("address only") << QStringLiteral(
            "ALTER TABLE setting ADD COLUMN address_daftar TINYTEXT NULL DEFAULT NULL AFTER name_daftar");
    }

    void officePhoneAndAddress()
    {
        QFETCH(QString, present);
        TestDatabase current(TestDatabase::Shape::Current);
        TestDatabase t(TestDatabase::Shape::Old);
        db.exec(present);
        MessageRecorder recorder;
        QVERIFY(runSchemaUpgradeShown());
        QVERIFY(shownMessages(recorder).contains(ok(steps.at(12).success)));
        // The shape includes column positions, so this catches the missing column being added on
        // the wrong side of the existing one.
        QCOMPARE(shapeOf(t, t.name()), shapeOf(t, current.name()));
    }

    void everyTableInMyIsamEndsInInnoDb()
    {
        TestDatabase t(TestDatabase::Shape::Old);
        // These four are turned into MyISAM by hand. The count that follows must be 0, which
        // confirms that the remaining tables of the older database use that engine already and
        // that the run starts with no InnoDB table at all.
        for (const QString& table : {QStringLiteral("hesab"), QStringLiteral("asnad"), QStringLiteral("chek"),
                                     QStringLiteral("yadavari")})
            db.exec(QStringLiteral("ALTER TABLE `%1` ENGINE=MyISAM").arg(table));
        QCOMPARE(text(QStringLiteral(
                     "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                     "AND ENGINE <> 'MyISAM'")),
                 QStringLiteral("0"));
        // Read before the run and compared after it, so the test does not depend on the server's
        // default for this setting.
        const QString strictMode = text(QStringLiteral("SELECT @@SESSION.innodb_strict_mode"));
        MessageRecorder recorder;
        QVERIFY(runSchemaUpgradeShown());
        // The conversion itself says nothing when it succeeds.
        QCOMPARE(shownMessages(recorder), expectedMessages(firstRunOutcomes, true, true));
        // A single row for the whole schema means that every table was converted, not just those
        // the steps change in other ways.
        QCOMPARE(rowsOf(db.exec(QStringLiteral("SELECT DISTINCT ENGINE FROM information_schema.TABLES "
                                               "WHERE TABLE_SCHEMA = DATABASE()"))),
                 QStringList({QStringLiteral("InnoDB")}));
        // Restored after the run: the session checks row sizes strictly again.
        QCOMPARE(text(QStringLiteral("SELECT @@SESSION.innodb_strict_mode")), strictMode);
    }

    // The steps wait for other workstations' locks longer than a save does, yet within a bound; the
    // session waits its usual seconds again once they are done.
    void stepsWaitLongerForLocks()
    {
        TestDatabase t(TestDatabase::Shape::Old);
        // Reads the wait for row locks and the wait for table metadata locks from the program's
        // session, as "60 60" while steps run and "5 5" otherwise. A rebuild can be held up by the
        // second kind, so both matter.
        const auto waits = [this] {
            QSqlQuery q = db.exec(
                QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout, @@SESSION.lock_wait_timeout"));
            return q.next() ? q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() : QString();
        };
        QStringList told;
        // Each note is handed over while the run is in progress, so the callback sees the session
        // as it is at that moment. Asking after the run would show only the restored values.
        QVERIFY(runSchemaUpgrade([&](const UpgradeNote&) { told << waits(); }, db));
        QCOMPARE(told.size(), expectedMessages(firstRunOutcomes, true, true).size());
        // The closing note is told after the waits are restored, so it is taken off first. The
        // other 17 must then collapse into the single value checked next.
        QCOMPARE(told.takeLast(), QStringLiteral("5 5"));
        told.removeDuplicates();
        QCOMPARE(told, QStringList{QStringLiteral("60 60")});
        QCOMPARE(waits(), QStringLiteral("5 5"));
    }

    // A table rebuild that waits seconds for another workstation's lock outlasts the wait an act's
    // statement gets on the network: the upgrade's statements get a longer one, and the act's comes back.
    void stepsOutlastTheNetworkWaitOfAnAct()
    {
        TestDatabase t(TestDatabase::Shape::Old);
        // Set before the reconnect, so that the new connection starts with the wait of one second.
        qputenv("VRN_DB_WAIT_SECONDS", "1");
        // Removes the variable on every way out, also when a check fails and returns early, so
        // that later tests do not run with such a short wait.
        const auto restore = qScopeGuard([] { qunsetenv("VRN_DB_WAIT_SECONDS"); });
        db.reconnect();
        // Another workstation reads the owners' table in a transaction for three seconds.
        std::atomic<bool> holding = false;
        std::thread other([&] {
            const QString name = QStringLiteral("other-workstation");
            {
                // Opened inside the thread under a name of its own, since a Qt database connection
                // belongs to the thread that created it.
                QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
                const ConnectionSettings s = t.settings();
                c.setHostName(s.server);
                c.setPort(s.port.toInt());
                c.setUserName(s.user);
                c.setPassword(s.password);
                c.setDatabaseName(s.database);
                QVERIFY(c.open());
                QVERIFY(c.transaction());
                // In MySQL even a plain read within a transaction keeps a metadata lock on the
                // table until the commit. A change of the table's structure has to wait for it,
                // here about three seconds against a network wait of one.
                QSqlQuery(c).exec(QStringLiteral("SELECT COUNT(*) FROM malekin"));
                holding = true;
                QThread::sleep(3);
                c.commit();
                c.close();
            }
            // Comes after the inner block because no copy of the connection object may be left
            // when its name is removed.
            QSqlDatabase::removeDatabase(name);
        });
        QTRY_VERIFY(holding);
        QStringList warnings;
        const bool done = runSchemaUpgrade(
            [&](const UpgradeNote& n) {
                if (n.kind != UpgradeNote::Kind::Information)
                    warnings << n.text;
            },
            db);
        // Joined before the checks: a failing check returns from the function, and destroying a
        // thread that is still joinable ends the program.
        other.join();
        QVERIFY2(done, qPrintable(warnings.join(QLatin1Char('\n'))));
        QCOMPARE(db.networkWaitSeconds(), 1);
        // A real statement of three seconds against the wait of one shows that the short limit is
        // in force again, not merely reported by the getter.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec(QStringLiteral("SELECT SLEEP(3)")));
    }

    // A step that fails for real (not one that finds its work done, as a second run's do) leaves the
    // upgrade undone, so that it runs again; once the cause is gone the next run completes it.
    void aFailedStepLeavesTheUpgradeUndone_data()
    {
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("mendIt");
        // An index into the step list, from zero: 7 is the conversion of the contracts, 13 the SMS
        // status.
        QTest::addColumn<int>("failedStep");
        QTest::addColumn<QStringList>("named"); // what the failure names, besides the step
        // The mended value is a whole number, so the next run can convert the table. The warning
        // must give the value between isolating marks (U+2068 and U+2069), which keep the order of
        // its characters apart from the right-to-left sentence around it.
        QTest::newRow("money text that is no number")
            << QStringLiteral("UPDATE gharardad SET fee_kol = '12.5' WHERE id_gharardad = 1")
            << QStringLiteral("UPDATE gharardad SET fee_kol = '125' WHERE id_gharardad = 1") << 7
            << QStringList{QStringLiteral("gharardad"), QStringLiteral("fee_kol"),
                           QStringLiteral("«\u206812.5\u2069»"), QStringLiteral("شماره 1،")};
        // The table is moved aside and later moved back with its rows, so the second run meets the
        // same older table that the first one missed.
        QTest::newRow("table missing")
            << QStringLiteral("RENAME TABLE sms TO sms_aside")
            << QStringLiteral("RENAME TABLE sms_aside TO sms") << 13
            << QStringList{QStringLiteral("جدول \u2066sms\u2069 در پایگاه داده وجود ندارد")};
    }

    void aFailedStepLeavesTheUpgradeUndone()
    {
        QFETCH(QString, breakIt);
        QFETCH(QString, mendIt);
        QFETCH(int, failedStep);
        QFETCH(QStringList, named);
        TestDatabase t(TestDatabase::Shape::Old);
        db.exec(breakIt);
        MessageRecorder recorder;
        QVERIFY(!runSchemaUpgradeShown());
        const QStringList warnings = warningsOf(recorder);
        // One cause gives one warning; a failure that spread to other steps would give more.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(steps.at(failedStep).failure + QLatin1Char('\n')),
                 qPrintable(warnings.first()));
        for (const QString& name : named)
            QVERIFY2(warnings.first().contains(name),
                     qPrintable(warnings.first() + QStringLiteral(" / ") + name));
        // The other steps did their work; the run does not say it ended as if all was done.
        QVERIFY(recorder.texts().contains(steps.at(0).success));
        QVERIFY(!recorder.texts().contains(endText));

        db.exec(mendIt);
        recorder.clear();
        QVERIFY(runSchemaUpgradeShown());
        // The success message shows that the step did its work in this run: a step that finds
        // everything done stays silent.
        QVERIFY(recorder.texts().contains(steps.at(failedStep).success));
    }

    // An older office, some of whose upgrade was done by an earlier version, with one owner's price that is
    // no whole number: each start says only what failed, naming the table, record, column and value;
    // the steps already done say nothing.
    void aBadMoneyTextIsNamedAndDoneStepsStayQuiet()
    {
        TestDatabase t(TestDatabase::Shape::Old);
        const QString bad = QStringLiteral("12.5 میلیون");
        // This column and the two commission columns below are the work of the steps at index 0, 3
        // and 4, which therefore must say nothing.
        db.exec(QStringLiteral("ALTER TABLE ashkhas ADD COLUMN aks TEXT NULL DEFAULT NULL AFTER log"));
        db.exec(QStringLiteral(
            "ALTER TABLE gharardad ADD COLUMN fee_komeision_malek BIGINT(20) DEFAULT 0 AFTER log, "
            "ADD COLUMN fee_komeision_motaghazi BIGINT(20) DEFAULT 0 AFTER log"));
        db.exec(QStringLiteral("UPDATE malekin SET fee_kol = ? WHERE id_malekin = 3"), {bad});
        // The full warning: the step's text, a line asking for the values to be corrected, then a
        // line with table, row number, column and value. Compared whole, it also fixes the
        // isolating marks around names and value.
        const QString failure =
            steps.at(5).failure + QLatin1Char('\n') +
            QStringLiteral("این مقادیر عدد صحیح نیستند؛ آنها را اصلاح کنید تا بروزرسانی در "
                           "اجرای بعدی برنامه انجام شود:") +
            QLatin1Char('\n') + QStringLiteral("جدول \u2066malekin\u2069، ردیف شماره 3، ستون ") +
            QStringLiteral("\u2066fee_kol\u2069: «\u2068") + bad + QStringLiteral("\u2069»");
        // The first start still has other steps to do, while the second finds them done. The
        // warning must be the same in both, since the bad value is still there.
        for (int start = 0; start < 2; ++start) {
            MessageRecorder recorder;
            QVERIFY(!runSchemaUpgradeShown());
            QCOMPARE(warningsOf(recorder), QStringList{failure});
            for (int i : {0, 3, 4})
                QVERIFY(!recorder.texts().contains(steps.at(i).success));
            QVERIFY(!recorder.texts().contains(endText));
        }
        // The refused text is still as the office entered it, so it can be recognised and
        // corrected.
        QCOMPARE(text(QStringLiteral("SELECT fee_kol FROM malekin WHERE id_malekin = 3")), bad);

        // Separators are allowed, so "12,500,000" is a valid correction and arrives as 12500000.
        db.exec(QStringLiteral("UPDATE malekin SET fee_kol = '12,500,000' WHERE id_malekin = 3"));
        MessageRecorder recorder;
        QVERIFY(runSchemaUpgradeShown());
        QVERIFY(warningsOf(recorder).isEmpty());
        QVERIFY(recorder.texts().contains(steps.at(5).success));
        QCOMPARE(text(QStringLiteral("SELECT fee_kol FROM malekin WHERE id_malekin = 3")),
                 QStringLiteral("12500000"));
    }

    void logThatCannotBeWrittenIsReported()
    {
        TestDatabase t(TestDatabase::Shape::Old);
        // A view in the log table's place: the steps run, the log entry cannot be written.
        db.exec(QStringLiteral("CREATE VIEW user_log AS SELECT 1 AS id_user_log"));
        MessageRecorder recorder;
        // Turns true only if the callback is called, which here has to happen although the run
        // reports failure.
        bool done = false;
        QVERIFY(!runSchemaUpgradeShown(db, [&] { done = true; }));
        QVERIFY(done); // the wait window is freed on this path too
        const QList<MessageRecorder::Shown>& shown = recorder.shown();
        // Checked first because last() needs a list that is not empty.
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.last().icon, MessageIcon::Error);
        QVERIFY(!recorder.texts().contains(endText));
        // This step comes after the one that creates the log table, so the object in its place did
        // not stop the steps behind it.
        QVERIFY(recorder.texts().contains(steps.at(13).success));
    }
};

// Supplies the main function that runs every private slot as a test. The generated file included
// below is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
