// The contract pickers over office-scale files and requests, and the contract search over the contracts.
#include <algorithm>

#include <QSqlQuery>

#include "BenchSupport.h"
#include "contracts/ContractStore.h"
#include "data/PagedQueryModel.h"

using namespace vrn;
using namespace vrn::bench;

namespace {

// The contracts' deal, type, amounts and expiry (the search area made the requests).
void generate(TDatabase& db, const Options&)
{
    // Rows that have a type are skipped, so a second run changes nothing, and no contracts are
    // added here. Even ids become sales; odd ids become rent contracts with a metre price and an
    // expiry: contract 7 gets 7,000,000, 70,000 and 1403/06/15 (1401 + 7 mod 5).
    db.exec(QStringLiteral(
        "UPDATE gharardad SET moamele_type = ELT(1 + MOD(id_gharardad, 2), 'فروش', 'رهن و اجاره'), "
        "melk_type = 'آپارتمان', fee_kol = 1000000 * MOD(id_gharardad, 900), "
        "fee_metri = IF(MOD(id_gharardad, 2) = 1, 10000 * MOD(id_gharardad, 90), NULL), "
        "engheza_date = IF(MOD(id_gharardad, 2) = 1, CONCAT(1401 + MOD(id_gharardad, 5), '/06/15'), NULL) "
        "WHERE melk_type IS NULL"));
}

// The program's model (ids, then the first page) beside the bare statement that reads the same rows.
void compare(TDatabase& db, const char* what, PagedQueryModel& model, const Condition& c,
             const QString& table, const QString& columns, const QString& key)
{
    const double program = measure([&] {
        // The filter is set before refresh(), so the rows found are those of this condition even
        // when the model still holds an earlier search.
        model.setFilter(c.sql, c.values);
        model.refresh();
        for (int row = 0; row < std::min(model.rowCount(), 30); ++row)
            model.data(model.index(row, 1));
    });
    int rows = 0;
    const double bare = measure([&] {
        // Takes the same condition text and values as the model, so the comparison shows what the
        // model costs and doesn't check the condition itself. It reads the shown columns of every
        // matching row, not just a first page.
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4").arg(columns, table, c.sql, key),
                    c.values, TDatabase::Cursor::ForwardOnly);
        // Starts afresh on each call, so the printed count stays right if measure runs this more
        // than once.
        rows = 0;
        while (q.next())
            ++rows;
    });
    qInfo("%s: %d rows", what, rows);
    report(what, program, bare);
}

void run(TDatabase& db, const Options&)
{
    const QString sale = QStringLiteral("فروش");
    const QString apartment = QStringLiteral("آپارتمان");
    // One model serves both owner-file searches; compare() replaces its filter each time.
    PagedQueryModel files;
    ContractStore::setUpOwnerFiles(files, {{QStringLiteral("id_malekin"), QStringLiteral("شماره فایل")},
                                           {QStringLiteral("name_malek"), QStringLiteral("نام مالک")},
                                           {QStringLiteral("address_melk"), QStringLiteral("آدرس ملک")}});
    const QString fileColumns = QStringLiteral("id_malekin, name_malek, address_melk");
    compare(db, "owner-file picker: empty text", files,
            ContractRules::ownerFileCondition(sale, apartment, {}), QStringLiteral("malekin"), fileColumns,
            QStringLiteral("id_malekin"));
    // The generated owners are named by number, so this text begins each name whose number starts
    // with 1: 111,111 of 200,000 (1, 10 to 19 and so on up to 100,000 to 199,999), before deal and
    // type narrow them.
    compare(db, "owner-file picker: a common text", files,
            ContractRules::ownerFileCondition(sale, apartment, QStringLiteral("مالک 1")),
            QStringLiteral("malekin"), fileColumns, QStringLiteral("id_malekin"));

    PagedQueryModel requests;
    ContractStore::setUpRequests(requests, {{QStringLiteral("id_motaghaziyan"), QStringLiteral("شماره فایل")},
                                            {QStringLiteral("name_motaghazi"), QStringLiteral("نام متقاضی")},
                                            {QStringLiteral("mantaghe_melk"), QStringLiteral("منطقه")}});
    const QString requestColumns = QStringLiteral("id_motaghaziyan, name_motaghazi, mantaghe_melk");
    compare(db, "request picker: empty text", requests, ContractRules::requestCondition(sale, apartment, {}),
            QStringLiteral("motaghaziyan"), requestColumns, QStringLiteral("id_motaghaziyan"));
    compare(db, "request picker: a common text", requests,
            ContractRules::requestCondition(sale, apartment, QStringLiteral("متقاضی 1")),
            QStringLiteral("motaghaziyan"), requestColumns, QStringLiteral("id_motaghaziyan"));

    PagedQueryModel contracts;
    // The table and its key are given directly here, and the filter comes from searchCondition()
    // through compare().
    contracts.setSource(QStringLiteral("gharardad"), QStringLiteral("id_gharardad"));
    contracts.setColumns({{QStringLiteral("id_gharardad"), QStringLiteral("شناسه قرارداد")},
                          {QStringLiteral("name_malek"), QStringLiteral("نام مالک")},
                          {QStringLiteral("fee_kol"), QStringLiteral("قیمت کل/رهن")}});
    const QString contractColumns = QStringLiteral("id_gharardad, name_malek, fee_kol");
    compare(db, "contract search: no bounds", contracts, ContractRules::searchCondition({}),
            QStringLiteral("gharardad"), contractColumns, QStringLiteral("id_gharardad"));
    // Bounds left unset keep their defaults: the expiry and the total price have only a lower end
    // here, the commission only an upper one. Of the generated expiry years 1401 to 1405, the last
    // three lie after the start of 1403.
    ContractFilter bounded;
    bounded.dateFrom = Tmydate{QStringLiteral("1402"), QStringLiteral("1"), QStringLiteral("1")};
    bounded.dateTo = Tmydate{QStringLiteral("1403"), QStringLiteral("6"), QStringLiteral("31")};
    bounded.expiryFrom = Tmydate{QStringLiteral("1403"), QStringLiteral("1"), QStringLiteral("1")};
    bounded.minFeeKol = 100000000;
    bounded.maxCommission = 4000000;
    compare(db, "contract search: dates, expiry and amounts", contracts,
            ContractRules::searchCondition(bounded), QStringLiteral("gharardad"), contractColumns,
            QStringLiteral("id_gharardad"));
}

// The order places this after the core area, whose owners' files the first picker searches.
const Register area({.name = QStringLiteral("contracts"), .generate = generate, .run = run, .order = 70});

} // namespace
