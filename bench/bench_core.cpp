// The persons, owners' files, user log and settings: their data and timings.
#include <algorithm>

#include <QSqlQuery>

#include "BenchSupport.h"
#include "data/PagedQueryModel.h"
#include "data/SettingsStore.h"
#include "persons/PersonStore.h"

using namespace vrn;
using namespace vrn::bench;

namespace {

// Rows made by the server from a sequence table, so generation takes seconds, not hours.
void generate(TDatabase& db, const Options& o)
{
    const int persons = o.number(QStringLiteral("persons"), 200000);
    const int files = o.number(QStringLiteral("files"), 200000);
    const int log = o.number(QStringLiteral("log"), 1000000);
    const int settings = o.number(QStringLiteral("settings"), 50000);
    // Each block below works only when its table holds fewer rows than asked for, and then inserts
    // the full number, not the difference: 50,000 persons with 200,000 wanted become 250,000.
    if (count(db, QStringLiteral("ashkhas")) < persons) {
        // Names repeat every 30 rows (six first names by five surnames) with the row number
        // behind: row 7 is 'رضا کریمی 7' with the phone 09120000007. That pair is the one run()
        // types, so 6,667 of 200,000 persons match by name.
        db.exec(
            QStringLiteral(
                "INSERT INTO ashkhas (name_ashkhas, tell_ashkhas, code_melli, address_ashkhas, maharat_ashkhas, "
                "info_ashkhas, ashkhas_date, user_name) "
                "SELECT CONCAT(ELT(1 + MOD(seq, 6), 'علی', 'رضا', 'مریم', 'زهرا', 'حسین', 'سارا'), ' ', "
                "ELT(1 + MOD(seq, 5), 'محمدی', 'احمدی', 'کریمی', 'رضایی', 'حسینی'), ' ', seq), "
                "CONCAT('0912', LPAD(seq, 7, '0')), LPAD(seq, 10, '0'), CONCAT('تهران، خیابان ', MOD(seq, 500)), "
                "'کارمند', NULL, '1403/01/01', '1' FROM %1")
                .arg(seq(persons)));
    }
    if (count(db, QStringLiteral("malekin")) < files) {
        // Person ids run from 1 to the number of persons: with 200,000 persons, file 200,000
        // belongs to person 1. max() keeps MOD from dividing by 0 when no persons are asked for.
        // Deal and type follow the row number, so every twelfth file is the sale of an apartment.
        db.exec(
            QStringLiteral(
                "INSERT INTO malekin (name_malek, id_ashkhas, address_melk, moamele_type, melk_type, zirbana, "
                "khab, fee_kol, fee_metri, malekin_date, user_name) "
                "SELECT CONCAT('مالک ', seq), 1 + MOD(seq, %2), CONCAT('آدرس ', seq), "
                "ELT(1 + MOD(seq, 4), 'فروش', 'رهن', 'اجاره', 'رهن و اجاره'), "
                "ELT(1 + MOD(seq, 3), 'آپارتمان', 'ویلا', 'مغازه'), 50 + MOD(seq, 200), 1 + MOD(seq, 4), "
                "1000000 * (1 + MOD(seq, 900)), 10000 * (1 + MOD(seq, 900)), '1403/01/01', '1' FROM %1")
                .arg(seq(files))
                .arg(std::max(persons, 1)));
    }
    if (count(db, QStringLiteral("user_log")) < log) {
        db.exec(QStringLiteral(
                    "INSERT INTO user_log (user_log_date, user_log_time, user_name, name, info) "
                    "SELECT '1403/01/01', '10:00:00', ELT(1 + MOD(seq, 3), '1', 'sara', 'ali'), 'کاربر', "
                    "CONCAT('فایل مالکین ثبت شد ---فایل شماره ', seq) FROM %1")
                    .arg(seq(log)));
    }
    if (count(db, QStringLiteral("setting")) < settings) {
        // Nine rows in ten have a null region, so 50,000 rows give 5,000 regions, each different.
        db.exec(QStringLiteral(
                    "INSERT INTO setting (mantaghe, setting_date, user_name) "
                    "SELECT IF(MOD(seq, 10) = 0, CONCAT('منطقه ', seq), NULL), '1403/01/01', '1' FROM %1")
                    .arg(seq(settings)));
    }
}

void run(TDatabase& db, const Options&)
{
    // The person picker as one types: ids of the matching persons, then the first page on screen.
    PagedQueryModel persons;
    PersonStore::setUpSearch(persons, {{QStringLiteral("id_ashkhas"), QStringLiteral("کد")},
                                       {QStringLiteral("name_ashkhas"), QStringLiteral("نام")},
                                       {QStringLiteral("tell_ashkhas"), QStringLiteral("تلفن")}});
    const QString typed = QStringLiteral("رضا کریمی");
    // Covers the whole work of one search: the new text, the ids and the cells of up to 30 rows.
    // refresh() follows setSearchText() so that it reads under the new text.
    const double pick = measure([&] {
        PersonStore::setSearchText(persons, typed);
        persons.refresh();
        for (int row = 0; row < std::min(persons.rowCount(), 30); ++row)
            persons.data(persons.index(row, 1));
    });
    // The typed text is looked for anywhere in five columns, so the same pattern is bound five
    // times. Every match is read here, while the program side shows at most 30.
    const double pickBare = measure([&] {
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT id_ashkhas, name_ashkhas, tell_ashkhas FROM ashkhas WHERE "
                                   "name_ashkhas LIKE ? OR tell_ashkhas LIKE ? OR code_melli LIKE ? OR "
                                   "address_ashkhas LIKE ? OR maharat_ashkhas LIKE ? ORDER BY id_ashkhas"),
                    QVariantList(5, QStringLiteral("%") + typed + QStringLiteral("%")),
                    TDatabase::Cursor::ForwardOnly);
        while (q.next()) {
        }
    });
    report("person picker: type a name, show a page", pick, pickBare);

    // The user-action log window over every row.
    PagedQueryModel log;
    // No filter is set, so the model covers the whole log.
    log.setSource(QStringLiteral("user_log"), QStringLiteral("id_user_log"));
    log.setColumns({{QStringLiteral("id_user_log"), QStringLiteral("شناسه")},
                    {QStringLiteral("info"), QStringLiteral("شرح عملیات")}});
    const double logOpen = measure([&] {
        log.refresh();
        for (int row = 0; row < std::min(log.rowCount(), 30); ++row)
            log.data(log.index(row, 1));
    });
    // The bare side fetches just the ids, though of every row.
    const double logBare = measure([&] {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id_user_log FROM user_log ORDER BY id_user_log"), {},
                              TDatabase::Cursor::ForwardOnly);
        while (q.next()) {
        }
    });
    report("user log: open with every row", logOpen, logBare);
    const double logEnd = measure([&] {
        log.refresh(); // drops the cached pages, so every run reads the last page anew
        // With 1,000,000 rows this touches rows 999,970 to 999,999; max() makes a log shorter than
        // 30 rows start at 0.
        for (int row = std::max(log.rowCount() - 30, 0); row < log.rowCount(); ++row)
            log.data(log.index(row, 1));
    });
    report("user log: open and jump to the last page", logEnd);

    // The start-up load of the settings and a learned list.
    SettingsStore store(db);
    const QStringList keys = {QStringLiteral("pic_dir"), QStringLiteral("name_daftar"),
                              QStringLiteral("server_add"), QStringLiteral("mysql_pass"),
                              QStringLiteral("backup_dir1")};
    // The values are thrown away; only the time of the call counts.
    const double settings = measure([&] { store.values(keys); });
    report("settings: last values of five keys", settings);
    const double lookup = measure([&] { store.lookupList(QStringLiteral("mantaghe")); });
    // The server leaves out the nulls, so one generated row in ten is fetched.
    const double lookupBare = measure([&] {
        QSqlQuery q = db.exec(QStringLiteral("SELECT mantaghe FROM setting WHERE mantaghe IS NOT NULL"));
        while (q.next()) {
        }
    });
    report("settings: the regions list", lookup, lookupBare);

    // Opening a stored owner's file by its id.
    const qint64 last = db.scalar(QStringLiteral("SELECT MAX(id_malekin) FROM malekin")).toLongLong();
    const double open = measure([&] {
        // Half the highest id falls in the middle of the table: 100,000 of 200,000. With an empty
        // table MAX gives null, last is 0 and no row comes back, which is timed all the same.
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM malekin WHERE id_malekin = ?"), {last / 2});
        q.next();
    });
    report("owner file: read one row by id", open);
}

// Order 0 puts this area ahead of those that search or update the files inserted here.
const Register area({.name = QStringLiteral("core"), .generate = generate, .run = run, .order = 0});

} // namespace
