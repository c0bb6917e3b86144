// The tax office's seasonal file: contracts at office scale and the time of one season's file.
#include <algorithm>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "contracts/TaxOfficeCodes.h"
#include "contracts/TaxOfficeGeneration.h"

using namespace vrn;
using namespace vrn::bench;

namespace {

// Contracts spread over five years, both parties among the persons.
void generate(TDatabase& db, const Options& o)
{
    const int contracts = o.number(QStringLiteral("contracts"), 100000);
    // At least 1, because the number is the divisor of MOD in the insert, where 0 would give NULL
    // party ids.
    const int persons = std::max(count(db, QStringLiteral("ashkhas")), 1);
    if (count(db, QStringLiteral("gharardad")) >= contracts)
        return;
    // For seq 127 the date is 1402/02/03: 1400 + 2, month 1 + MOD(25, 12), day 1 + 2. The owner's
    // commission is 127000 + 1 = 127001, the added remainder giving amounts that are not round
    // thousands. Every fiftieth owner's commission is NULL, so the file also meets contracts
    // without one.
    db.exec(
        QStringLiteral(
            "INSERT INTO gharardad (id_malek, id_motaghazi, name_malek, name_motaghazi, gharardad_date, "
            "fee_komeision_malek, fee_komeision_motaghazi, gharardad_type, user_name) "
            "SELECT 1 + MOD(seq, %2), 1 + MOD(seq * 7, %2), CONCAT('مالک ', seq), CONCAT('متقاضی ', seq), "
            "CONCAT(1400 + MOD(seq, 5), '/', LPAD(1 + MOD(seq DIV 5, 12), 2, '0'), '/', "
            "LPAD(1 + MOD(seq DIV 60, 29), 2, '0')), "
            "IF(MOD(seq, 50) = 0, NULL, 1000 * MOD(seq, 9000) + MOD(seq, 7)), 1000 * MOD(seq, 5000), "
            "'فروش', '1' FROM %1")
            .arg(seq(contracts))
            .arg(persons));
}

// A made-up office, the same on every run. The choice texts are taken from the program's own
// lists, so they stay valid values if the wording there changes.
TaxpayerSnapshot taxpayer()
{
    TaxpayerSnapshot t;
    t.noe_shakhs = taxoffice::personTypeTexts().constFirst();
    t.tabeiyat = taxoffice::nationalityTexts().constFirst();
    t.vaziyat_sabtename = taxoffice::registrationTexts().constFirst();
    t.name_bongah = QStringLiteral("بنگاه");
    t.name_moadi = QStringLiteral("مودی");
    t.band_a = true;
    t.edareCode = QStringLiteral("11");
    t.ostanCode = QStringLiteral("1");
    t.shahrCode = QStringLiteral("101");
    return t;
}

void run(TDatabase& db, const Options&)
{
    const QString year = QStringLiteral("1403");
    const QString seasonText = taxoffice::seasonTexts().constFirst();
    // Dereferenced without a check, which holds because the text comes from seasonTexts itself.
    const taxoffice::Season season = *taxoffice::seasonOf(seasonText);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("season.sqlite"));
    int contracts = 0;
    // Every run writes to the same path in the temporary folder, and the contract count kept is
    // that of the last run.
    const double file =
        measure([&] { contracts = writeTaxOfficeFile(db, taxpayer(), year, seasonText, path); });
    // Runs the season's select without writing a file, reading twelve values per row so that
    // fetching them is part of the time. The year 1403 here must match the text given to the
    // writer; about one generated contract in twenty is dated in that spring.
    const double bare = measure([&] {
        QSqlQuery q =
            db.exec(seasonContractsSql(),
                    {taxoffice::seasonFirstDay(1403, season), taxoffice::seasonLastDay(1403, season)},
                    TDatabase::Cursor::ForwardOnly);
        while (q.next())
            for (int i = 0; i < 12; ++i)
                q.value(i);
    });
    qInfo("season 1403 spring: %d of %d contracts", contracts, count(db, QStringLiteral("gharardad")));
    report("tax-office file: one season", file, bare);
}

const Register area({.name = QStringLiteral("taxoffice"), .generate = generate, .run = run, .order = 60});

} // namespace
