// The books: a chart with thousands of detail accounts, a million voucher lines, and their timings.
//   --accounts N   detail accounts (default 5,000)
//   --lines N      voucher lines (default 1,000,000)
//   --cheques N    cheques in every kind and state, each with its recording pair (default lines / 20)
// The fund carries the B line of most cash pairs: the one account far busier than the rest, with
// lines over five Shamsi years (1398 to 1402).
#include <algorithm>

#include <QSqlQuery>

#include "BenchSupport.h"
#include "accounting/Books.h"
#include "accounting/ChequeStore.h"
#include "accounting/ChartStore.h"
#include "accounting/Ledger.h"
#include "accounting/StatementStore.h"
#include "accounting/TrialBalance.h"
#include "accounting/VoucherStore.h"
#include "common/AppState.h"
#include "common/ShamsiDate.h"
#include "data/PagedQueryModel.h"

using namespace vrn;
using namespace vrn::bench;

namespace {

// Detail accounts have ids from here on, so the lines can name them without reading them back.
constexpr int firstDetailId = 1000;
// Groups 70, 80 and 90 with ten ledgers each hold the generated details.
constexpr int ledgers = 30;
// Five bank accounts (details of ledger 10-2) and five busy counterparties.
constexpr int banks = 5;
// With the banks this fixes the id layout: 1000 to 1004 are the banks, 1005 to 1009 the busy
// counterparties, and the ordinary ones start at 1010.
constexpr int busy = 5;

// Generated details have ids without gaps, so this count is also the span the MOD expressions
// below spread lines over: 5,000 details end at id 5999.
int detailCount(TDatabase& db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM hesab WHERE id_hesab >= ?"), {firstDetailId})
        .toInt();
}

void generateLines(TDatabase& db, int lines);
void generateCheques(TDatabase& db, int n);
void recomputeTotals(TDatabase& db);

// Accounts come first because both line generators spread their rows over the details found there.
// Each step is skipped when its table holds enough rows, and otherwise rebuilds them from scratch
// instead of topping them up.
void generate(TDatabase& db, const Options& o)
{
    // At least 11 accounts: five banks, five busy counterparties and one ordinary one, so the
    // ordinary range is not empty.
    const int accounts = std::max(o.number(QStringLiteral("accounts"), 5000), banks + busy + 1);
    const int lines = o.number(QStringLiteral("lines"), 1000000);
    // A larger chart from an earlier run is kept. In the detail insert below, seq 3 becomes id
    // 1002 in ledger 10-2, and seq 25 becomes id 1024 in group 90, ledger 6.
    if (detailCount(db) < accounts) {
        db.exec(QStringLiteral("DELETE FROM hesab WHERE id_hesab >= 100"));
        // Groups and ledgers.
        db.exec(QStringLiteral("INSERT INTO hesab (id_hesab, grooh, moin, hesab, name) "
                               "SELECT 100 + seq, 60 + 10 * seq, 0, 0, CONCAT('گروه ', seq) FROM %1")
                    .arg(seq(3)));
        // Ten ledgers a group, numbered 1 to 10: seq 11 becomes id 211, group 70 + 10 * 1 = 80,
        // ledger 1. The seq - 1 keeps seq 10 in group 70 as its ledger 10.
        db.exec(QStringLiteral("INSERT INTO hesab (id_hesab, grooh, moin, hesab, name) "
                               "SELECT 200 + seq, 70 + 10 * ((seq - 1) DIV 10), 1 + MOD(seq - 1, 10), 0, "
                               "CONCAT('معین ', seq) FROM %1")
                    .arg(seq(ledgers)));
        // Details: the first ones are bank accounts of ledger 10-2, every 40th other one a bank's name too.
        db.exec(QStringLiteral(
                    "INSERT INTO hesab (id_hesab, grooh, moin, hesab, name, tell, sex, date_eft, time_eft, "
                    "user_name) "
                    "SELECT %2 + seq - 1, IF(seq <= %3, 10, 70 + 10 * (MOD(seq, %4) DIV 10)), "
                    "IF(seq <= %3, 2, 1 + MOD(MOD(seq, %4), 10)), seq, "
                    "IF(seq <= %3 OR MOD(seq, 40) = 0, CONCAT('بانک ملت شعبه ', seq), CONCAT('حساب ', seq)), "
                    "CONCAT('0912', LPAD(seq, 7, '0')), IF(seq <= %3, 'حساب بانکی', 'مرد'), '1398/01/01', "
                    "'10:00:00', '1' FROM %1")
                    .arg(seq(accounts))
                    .arg(firstDetailId)
                    .arg(banks)
                    .arg(ledgers));
    }
    if (count(db, QStringLiteral("asnad")) < lines) {
        generateLines(db, lines);
        // generateLines has emptied asnad, and the cheques' recording pairs with it. Emptying chek
        // as well makes the count below fall short, so cheques and their lines are made anew
        // together.
        db.exec(QStringLiteral("DELETE FROM chek"));
    }
    const int cheques = o.number(QStringLiteral("cheques"), lines / 20);
    if (count(db, QStringLiteral("chek")) < cheques)
        generateCheques(db, cheques);
}

// Every column is an SQL expression in seq, so the server builds the rows itself and the same
// options give the same data. All A lines go in first, then all B lines; the shared seq is what
// makes them pairs.
void generateLines(TDatabase& db, int lines)
{
    db.exec(QStringLiteral("DELETE FROM asnad"));
    // Integer division drops the fraction and the remainder goes to the typed lines: 1,000,000
    // lines give 400,000 pairs and 200,000 typed lines, 7 lines give 2 pairs and 3 typed ones.
    const int pairs = lines * 4 / 10; // 80% of the lines in pairs, the rest typed
    const int typed = lines - 2 * pairs;
    // Kept as text to be pasted into the SQL. In the party expression below, pair 10 goes to busy
    // account 1005 + 2 = 1007, and pair 1, with 5,000 accounts, to 1010 + MOD(7919, 4990) = 3939.
    const QString fund =
        db.scalar(QStringLiteral("SELECT id_hesab FROM hesab WHERE name = ?"), {Books::FixedAccount::fund})
            .toString();
    // Pair k: A (id 2k - 1) on a counterparty, B (id 2k) on the fund (cash) or a bank account (bank);
    // two pairs a voucher; dates run over five years as the vouchers do.
    const QString party =
        QStringLiteral(
            "IF(MOD(seq, 5) = 0, %1 + %2 + MOD(seq DIV 5, %3), %1 + %2 + %3 + MOD(seq * 7919, %4))")
            .arg(firstDetailId)
            .arg(banks)
            .arg(busy)
            .arg(std::max(detailCount(db) - banks - busy, 1));
    // Three pairs in five are cash on the fund; the others go round the banks, pair 13 to 1000 +
    // MOD(2, 5) = 1002. The test MOD(seq, 5) < 3 is repeated in the text, the link columns and the
    // serial, and all have to change together.
    const QString other = QStringLiteral("IF(MOD(seq, 5) < 3, %1, %2 + MOD(seq DIV 5, %3))")
                              .arg(fund)
                              .arg(firstDetailId)
                              .arg(banks);
    // Spreads the rows over 1800 days, five years of 360. The divisor counts the typed lines too,
    // 600,000 by default, so the last pair, 400,000, falls on day 1199. The pairs thus end in
    // 1401, and the 1402 dates come from the typed lines.
    const QString dayOfFive = QStringLiteral("FLOOR((seq - 1) * 1800 / %1)").arg(pairs + typed);
    // Turns the day number into a date with twelve months of 30 days: day 300 is 1398/11/01, day
    // 1199 is 1401/04/30. Zero padding gives the dates one length, so comparing the texts compares
    // the dates.
    const QString date =
        QStringLiteral("CONCAT(1398 + %1 DIV 360, '/', LPAD(1 + MOD(%1, 360) DIV 30, 2, '0'), '/', "
                       "LPAD(1 + MOD(%1, 30), 2, '0'))")
            .arg(dayOfFive);
    // Depends on seq alone, so both lines of a pair get the same amount: pair 3 gets 1000 * (1 +
    // 3757) = 3,758,000.
    const QString amount = QStringLiteral("1000 * (1 + MOD(seq * 7919, 5000))");
    const QString receipt = QStringLiteral("MOD(seq, 2) = 0");
    const QString text =
        QStringLiteral("IF(%1, IF(MOD(seq, 5) < 3, '%2', '%3'), IF(MOD(seq, 5) < 3, '%4', '%5'))")
            .arg(receipt, Books::LineText::sharh_d_naghd, Books::LineText::sharh_d_bank,
                 Books::LineText::sharh_p_naghd, Books::LineText::sharh_p_bank);
    // Serves both inserts. %1 and %2 are subtracted from 2 * seq for the line's own id and its
    // partner's, %5 decides whether the amount goes to bed, and %7 is the account on the other
    // side, stored in id_naghd for cash and in id_bank for a bank. (seq + 1) DIV 2 puts pairs 1
    // and 2 in voucher 1.
    const QString line = QStringLiteral(
        "INSERT INTO asnad (id_asnad, id_sanad_vabaste, id_hesab, shemare_sanad, sharh_sanad, sharh_radif, bed, bes, "
        "id_naghd, id_bank, serial, date, time, user_name) "
        "SELECT 2 * seq - %1, 2 * seq - %2, %3, (seq + 1) DIV 2, 'سند خزانه', CONCAT(%4, 'ردیف ', seq), "
        "IF(%5, %6, 0), IF(%5, 0, %6), IF(MOD(seq, 5) < 3, %7, NULL), IF(MOD(seq, 5) < 3, NULL, %7), "
        "IF(MOD(seq, 5) < 3, NULL, CONCAT('S', seq)), %8, '10:00:00', '1' FROM %9");
    // A: receipt on bes, payment on bed; B the other side, links crossed.
    db.exec(line.arg(QStringLiteral("1"), QStringLiteral("0"), party, text,
                     QStringLiteral("NOT (%1)").arg(receipt), amount, other, date, seq(pairs)));
    db.exec(line.arg(QStringLiteral("0"), QStringLiteral("1"), other, text, receipt, amount, party, date,
                     seq(pairs)));
    // Typed lines after the pairs, in vouchers of their own.
    if (typed > 0) {
        // Voucher numbers go on after (pairs + 1) / 2, rounded up so that an odd last pair keeps
        // its voucher to itself. Two lines share a voucher, one on each side but with different
        // amounts: the first two have bed 2,920,000 and bes 839,000. Every typed voucher is
        // therefore unbalanced, which gives the unbalanced list its rows.
        db.exec(QStringLiteral(
                    "INSERT INTO asnad (id_asnad, id_hesab, shemare_sanad, sharh_sanad, sharh_radif, bed, "
                    "bes, date, time, user_name) "
                    "SELECT %1 + seq, %2 + %3 + MOD(seq * 104729, %4), %5 + (seq + 1) DIV 2, 'سند عمومی', "
                    "CONCAT('ردیف ', seq), IF(MOD(seq, 2) = 1, %6, 0), IF(MOD(seq, 2) = 0, %6, 0), "
                    "CONCAT(1402, '/', LPAD(1 + MOD(seq, 12), 2, '0'), '/15'), '10:00:00', '1' FROM %7")
                    .arg(2 * pairs)
                    .arg(firstDetailId)
                    .arg(banks)
                    .arg(std::max(detailCount(db) - banks, 1))
                    .arg((pairs + 1) / 2)
                    .arg(amount)
                    .arg(seq(typed)));
    }
    recomputeTotals(db);
}

// Every account's totals from its lines.
void recomputeTotals(TDatabase& db)
{
    // The join below reaches only accounts that have lines; without this reset the others would
    // keep totals from lines that are gone.
    db.exec(QStringLiteral("UPDATE hesab SET bed = 0, bes = 0"));
    db.exec(QStringLiteral(
        "UPDATE hesab h JOIN (SELECT id_hesab, SUM(bed) b, SUM(bes) s FROM asnad GROUP BY id_hesab) x "
        "ON x.id_hesab = h.id_hesab SET h.bed = x.b, h.bes = x.s"));
}

// Cheques k = 1..n: every fourth issued, the states in turn (at the bank and spent only for received
// ones), each with its recording pair after the other lines: A on a counterparty, B on the holding account.
void generateCheques(TDatabase& db, int n)
{
    // The old recording pairs go before the highest id and voucher number are read below, so a
    // rebuild leaves no doubles and numbers on from the remaining lines.
    db.exec(QStringLiteral("DELETE FROM asnad WHERE id_chek IS NOT NULL"));
    db.exec(QStringLiteral("DELETE FROM chek"));
    const auto holding = [&db](const QString& name) {
        return db.scalar(QStringLiteral("SELECT id_hesab FROM hesab WHERE name = ?"), {name}).toString();
    };
    const QString received = holding(Books::FixedAccount::receivedCheques);
    const QString issued = holding(Books::FixedAccount::issuedCheques);
    const QString isIssued = QStringLiteral("MOD(seq, 4) = 0");
    // ELT picks by position, so the residues tested below, like the one for bank_vagozari, count
    // on the order of Books::chequeStates(). Cheque 7 gets the third word; cheque 4 is issued with
    // residue 4, so it gets the first word instead of the fifth.
    QStringList states;
    for (const Books::ChequeStateWord& w : Books::chequeStates())
        states << QStringLiteral("'%1'").arg(w.word);
    // NoAction, AtBank, Collected, Bounced, Spent by seq mod 5; an issued cheque never at the bank or spent.
    const QString state = QStringLiteral("IF(%1 AND MOD(seq, 5) IN (1, 4), %2, ELT(1 + MOD(seq, 5), %3))")
                              .arg(isIssued, states.value(0), states.join(QLatin1Char(',')));
    // id_chek is set to seq instead of left to the server, because the recording lines find their
    // cheque by c.id_chek = seq. Cheque 3 gets the amount 1000 * (1 + 93) = 94,000.
    db.exec(
        QStringLiteral(
            "INSERT INTO chek (id_chek, bank_name, bank_shobe, shobe_code, date_chek, hesab_chek, serial_chek, "
            "vaziyat_chek, bank_vagozari, mablagh_chek, info_chek, type_chek, date, time, user_name) "
            "SELECT seq, 'ملت', CONCAT('شعبه ', MOD(seq, 90)), LPAD(MOD(seq, 900), 4, '0'), "
            "CONCAT(1399 + MOD(seq, 5), '/', LPAD(1 + MOD(seq, 12), 2, '0'), '/', LPAD(1 + MOD(seq, 28), 2, '0')), "
            "CONCAT('40', seq), LPAD(seq, 8, '0'), %2, IF(MOD(seq, 5) = 1, %3, NULL), 1000 * (1 + MOD(seq * 31, 900)), "
            "IF(MOD(seq, 7) = 0, CONCAT('چک اجاره ', seq), NULL), IF(%4, '%5', '%6'), '1402/01/01', '10:00:00', '1' "
            "FROM %1")
            .arg(seq(n), state, QString::number(firstDetailId), isIssued,
                 Books::word(Books::ChequeKind::Issued), Books::word(Books::ChequeKind::Received)));
    const qint64 base =
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(id_asnad), 0) FROM asnad")).toLongLong();
    const qint64 voucher =
        db.scalar(QStringLiteral("SELECT COALESCE(MAX(shemare_sanad), 0) FROM asnad")).toLongLong();
    const QString party = QStringLiteral("%1 + %2 + %3 + MOD(seq * 7919, %4)")
                              .arg(firstDetailId)
                              .arg(banks)
                              .arg(busy)
                              .arg(std::max(detailCount(db) - banks - busy, 1));
    const QString holdingOf = QStringLiteral("IF(%1, %2, %3)").arg(isIssued, issued, received);
    // A receipt credits the counterparty, a payment debits it; B takes the other side.
    const QString line = QStringLiteral(
        "INSERT INTO asnad (id_asnad, id_sanad_vabaste, id_hesab, shemare_sanad, sharh_sanad, sharh_radif, bed, bes, "
        "id_chek, date, time, user_name) "
        "SELECT %1 + 2 * seq - %2, %1 + 2 * seq - %3, %4, %5 + seq, 'سند چک', "
        "CONCAT(IF(%6, '%7', '%8'), ' به تاریخ ', c.date_chek, ' به سریال ', c.serial_chek), "
        "IF(%6 = %9, c.mablagh_chek, 0), IF(%6 = %9, 0, c.mablagh_chek), seq, '1402/01/01', '10:00:00', '1' "
        "FROM %10 JOIN chek c ON c.id_chek = seq");
    // MOD(seq, 4) = 0 = TRUE is read from left to right, as (MOD(seq, 4) = 0) = TRUE, so an issued
    // cheque's amount lands on bed and a received one's on bes. One arg call fills all ten markers
    // and reads %10 as a marker of its own, not as %1 and a 0.
    db.exec(line.arg(QString::number(base), QStringLiteral("1"), QStringLiteral("0"), party,
                     QString::number(voucher), isIssued, Books::LineText::sharh_p_chek,
                     Books::LineText::sharh_d_chek, QStringLiteral("TRUE"), seq(n)));
    // FALSE turns the test round, so B takes the side A left at 0. Cheque 3 is received: 94,000 on
    // bes for the counterparty and 94,000 on bed for the account of received cheques.
    db.exec(line.arg(QString::number(base), QStringLiteral("0"), QStringLiteral("1"), holdingOf,
                     QString::number(voucher), isIssued, Books::LineText::sharh_p_chek,
                     Books::LineText::sharh_d_chek, QStringLiteral("FALSE"), seq(n)));
    // Needed even if generateLines has just done the same, since the cheque lines came after it.
    recomputeTotals(db);
}

// Reads the first page of a paged list, as a grid shows it.
void showFirstPage(PagedQueryModel& model)
{
    model.refresh();
    for (int row = 0; row < std::min(model.rowCount(), 30); ++row)
        model.data(model.index(row, 1));
}

// The voucher windows' operations: deletion and edit of a cash line with its partner, a window's reload,
// the search and the unbalanced list.
void runVoucherLines(TDatabase& db, qint64 party, qint64 fund)
{
    VoucherStore store(db);
    TreasuryHeader h;
    h.kind = Treasury::Receipt;
    // Read once, as h serves all the postings here; the bare partner lookup below filters by this
    // number.
    h.voucher = Ledger::nextVoucherNumber(db);
    h.date = QStringLiteral("1402/12/01");
    h.sharhSanad = QStringLiteral("سند");
    h.sharhRadif = QStringLiteral("اجاره");
    h.partyId = party;
    // Pairs to delete, five through the service and five by bare statements.
    QList<qint64> lines;
    // Ten pairs because measure runs each of the two deletions five times and every run takes one
    // id from the front of the list. If measure ran more often, takeFirst would meet an empty
    // list.
    for (int i = 0; i < 10; ++i) {
        store.postCash(h, 1000);
        // The pair's B line has the highest id and A the one before it, so MAX - 1 is A. This
        // counts on no other connection inserting lines in between.
        lines << db.scalar(QStringLiteral("SELECT MAX(id_asnad) - 1 FROM asnad")).toLongLong();
    }
    const double remove = measure([&] { store.remove(lines.takeFirst()); });
    const double removeBare = measure([&] {
        Transaction tx(db);
        const qint64 a = lines.takeFirst();
        db.exec(QStringLiteral("SELECT * FROM asnad WHERE id_asnad = ? FOR UPDATE"), {a});
        db.exec(QStringLiteral("SELECT * FROM asnad WHERE id_naghd = ? AND shemare_sanad = ? AND "
                               "id_sanad_vabaste = ? FOR UPDATE"),
                {party, h.voucher, a});
        db.exec(QStringLiteral("DELETE FROM asnad WHERE id_asnad IN (?, ?)"), {a, a + 1});
        // The receipt had credited the counterparty and debited the fund with 1000, so both totals
        // are taken back by that figure, inside the transaction that deletes the lines.
        db.exec(QStringLiteral("UPDATE hesab SET bes = bes - 1000 WHERE id_hesab = ?"), {party});
        db.exec(QStringLiteral("UPDATE hesab SET bed = bed - 1000 WHERE id_hesab = ?"), {fund});
        tx.commit();
    });
    report("deletion: a cash line with its partner", remove, removeBare);

    store.postCash(h, 1000);
    const qint64 edited = db.scalar(QStringLiteral("SELECT MAX(id_asnad) - 1 FROM asnad")).toLongLong();
    // Shared by both edits and raised by 10 on each run, so every run really changes the rows: the
    // program goes from 1,010 to 1,050, the bare statements from 1,060 to 1,100. The fixed step is
    // why the bare totals can be moved by 10.
    qint64 amount = 1000;
    StoredLine loaded = *store.line(edited);
    // loaded is passed in again on each run, so after an edit its non-zero side is set to the new
    // amount to match the stored line.
    const double edit = measure([&] {
        store.editPaired(edited, loaded, {{QStringLiteral("amount"), amount += 10}});
        (loaded.bes != 0 ? loaded.bes : loaded.bed) = amount;
    });
    const double editBare = measure([&] {
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE asnad SET bes = ?, sharh_radif = 'اجاره' WHERE id_asnad = ?"),
                {amount += 10, edited});
        db.exec(QStringLiteral("UPDATE asnad SET bed = ?, sharh_radif = 'اجاره' WHERE id_asnad = ?"),
                {amount, edited + 1});
        db.exec(QStringLiteral("UPDATE hesab SET bes = bes + 10 WHERE id_hesab = ?"), {party});
        db.exec(QStringLiteral("UPDATE hesab SET bed = bed + 10 WHERE id_hesab = ?"), {fund});
        tx.commit();
    });
    report("edit: a cash line with its partner", edit, editBare);

    const QList<PagedColumn> columns = {{QStringLiteral("id_asnad"), QStringLiteral("شناسه سند")},
                                        {QStringLiteral("sharh_radif"), QStringLiteral("شرح ردیف")},
                                        {QStringLiteral("bed"), QStringLiteral("بدهکار")},
                                        {QStringLiteral("bes"), QStringLiteral("بستانکار")}};
    PagedQueryModel voucher(nullptr, db);
    voucher.setSource(QStringLiteral("asnad"), QStringLiteral("id_asnad"));
    voucher.setColumns(columns);
    // With the default data this is about 175,000, among the pairs' vouchers, which run up to
    // 200,000. Such a voucher has four lines, two of them with bes above 0.
    const qint64 middle = Ledger::nextVoucherNumber(db) / 2;
    const double reload = measure([&] {
        VoucherStore::showVoucher(voucher, middle, VoucherSide::Receipts);
        showFirstPage(voucher);
        store.voucherSums(middle, VoucherSide::Receipts);
    });
    const double reloadBare = measure([&] {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id_asnad, sharh_radif, bed, bes FROM asnad WHERE "
                                             "shemare_sanad = ? AND bes > 0"),
                              {middle}, TDatabase::Cursor::ForwardOnly);
        // The rows are fetched and dropped, so that reading them counts in the timing.
        while (q.next()) {
        }
        db.exec(QStringLiteral("SELECT SUM(bed), SUM(bes) FROM asnad WHERE shemare_sanad = ? AND bes > 0"),
                {middle});
    });
    report("voucher window: reload one voucher's lines and sums", reload, reloadBare);

    PagedQueryModel search(nullptr, db);
    search.setSource(QStringLiteral("asnad"), QStringLiteral("id_asnad"));
    search.setColumns(columns);
    const double find = measure([&] {
        VoucherStore::setSearch(search, SearchScope::Receipts, QStringLiteral("500"));
        showFirstPage(search);
    });
    const double findBare = measure([&] {
        QStringList tests;
        for (const char* c : {"serial", "date", "sharh_sanad", "sharh_radif", "bed", "bes", "shemare_sanad",
                              "id_asnad", "id_hesab"})
            tests << QString::fromLatin1(c) + QStringLiteral(" LIKE '%500%'");
        // The tests go in with the only arg call. A second one on the result would take the %50
        // inside '%500%' for a place marker.
        QSqlQuery q = db.exec(QStringLiteral("SELECT id_asnad FROM asnad WHERE sharh_radif LIKE ? AND (%1) "
                                             "ORDER BY id_asnad")
                                  .arg(tests.join(QStringLiteral(" OR "))),
                              {QStringLiteral("%") + Books::LineText::receiptLines + QStringLiteral("%")},
                              TDatabase::Cursor::ForwardOnly);
        while (q.next()) {
        }
    });
    qInfo("search rows %d", search.rowCount());
    report("voucher search: receipts, type \"500\", show a page", find, findBare);

    const double unbalanced = measure([&] {
        VoucherStore::setUnbalanced(search, SearchScope::All);
        showFirstPage(search);
    });
    // The same rows: the lines of every unbalanced voucher, ids first, then a page.
    const double unbalancedBare = measure([&] {
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT id_asnad FROM asnad WHERE shemare_sanad IN (SELECT "
                                   "shemare_sanad FROM asnad GROUP BY shemare_sanad HAVING SUM(bed) "
                                   "<> SUM(bes)) ORDER BY id_asnad"),
                    {}, TDatabase::Cursor::ForwardOnly);
        QStringList page;
        // Reads on to the last id though only 200 are kept, because the whole list of ids is part
        // of the work compared.
        while (q.next())
            if (page.size() < 200)
                page << q.value(0).toString();
        // An empty list would give IN (), which is a syntax error.
        if (!page.isEmpty()) {
            QSqlQuery rows = db.exec(
                QStringLiteral("SELECT * FROM asnad WHERE id_asnad IN (%1)").arg(page.join(QLatin1Char(','))),
                {}, TDatabase::Cursor::ForwardOnly);
            while (rows.next()) {
            }
        }
    });
    qInfo("unbalanced lines %d", search.rowCount());
    report("unbalanced vouchers: their lines, show a page", unbalanced, unbalancedBare);
}

// The statement of the busiest account for a period: its ids, first page and sums, beside the bare
// statements giving the same; the figures must agree.
void runStatement(TDatabase& db, qint64 account, const QString& what, const QString& from, const QString& to)
{
    const StatementQuery query{account, from, to};
    PagedQueryModel model(nullptr, db);
    StatementStore::setColumns(model);
    Totals sums;
    const double program = measure([&] {
        StatementStore::show(model, query);
        showFirstPage(model);
        sums = StatementStore::sums(query);
    });
    QList<qint64> ids;
    QStringList page;
    qint64 bed = 0, bes = 0;
    const double bare = measure([&] {
        // Each run starts afresh; without the clears five runs would leave five copies and the
        // comparison below would fail.
        ids.clear();
        page.clear();
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT id_asnad FROM asnad WHERE id_hesab = ? AND date BETWEEN ? "
                                   "AND ? ORDER BY id_asnad"),
                    {account, from, to}, TDatabase::Cursor::ForwardOnly);
        while (q.next())
            ids << q.value(0).toLongLong();
        QSqlQuery p =
            db.exec(QStringLiteral("SELECT id_asnad, shemare_sanad, date, sharh_radif, bed, bes FROM "
                                   "asnad WHERE id_hesab = ? AND date BETWEEN ? AND ? ORDER BY "
                                   "id_asnad LIMIT 200"),
                    {account, from, to}, TDatabase::Cursor::ForwardOnly);
        while (p.next())
            page << p.value(3).toString();
        // COALESCE turns the NULL sum of a period without lines into 0. Reading the sums as text
        // lets toLongLong take every digit, with no rounding through a double.
        QSqlQuery t =
            db.exec(QStringLiteral("SELECT CAST(COALESCE(SUM(bed), 0) AS CHAR), "
                                   "CAST(COALESCE(SUM(bes), 0) AS CHAR) FROM asnad WHERE id_hesab = ? "
                                   "AND date BETWEEN ? AND ?"),
                    {account, from, to});
        t.next();
        bed = t.value(0).toLongLong();
        bes = t.value(1).toLongLong();
    });
    // Compared outside the timing, with what the last run left: count and sums, then the ids one
    // by one, which also checks their order, then the text of up to 200 rows. The first difference
    // ends the loops.
    bool same = model.rowCount() == ids.size() && sums.bed == bed && sums.bes == bes;
    for (int row = 0; same && row < ids.size(); ++row)
        same = model.idAt(row) == ids[row];
    for (int row = 0; same && row < page.size(); ++row)
        same = model.value(row, model.columnOf(QStringLiteral("sharh_radif"))).toString() == page[row];
    qInfo("%s: %d lines, bed %lld, bes %lld; in memory: %d ids, %d rows; same as bare: %s", qPrintable(what),
          model.rowCount(), sums.bed, sums.bes, model.rowCount(), model.cachedRowCount(),
          same ? "yes" : "NO");
    report(qPrintable(what), program, bare);
}

// The full trial balance: the groups' nets, then every group's ledgers' nets, computed and stored,
// beside the bare GROUP BY aggregations writing the same nets; the stored nets must agree.
void runTrialBalance(TDatabase& db)
{
    // A group is a row with moin and hesab 0, a ledger has a moin but hesab 0, and a detail has a
    // hesab other than 0.
    QList<int> groups;
    QSqlQuery g =
        db.exec(QStringLiteral("SELECT grooh FROM hesab WHERE moin = 0 AND hesab = 0 ORDER BY grooh"));
    while (g.next())
        groups << g.value(0).toInt();
    // Puts the balance on one side and 0 on the other: bed 700 and bes 1,000 give d 0 and c 300.
    const QString net = QStringLiteral("IF(SUM(bes) > SUM(bed), 0, SUM(bed) - SUM(bes)) d, "
                                       "IF(SUM(bes) > SUM(bed), SUM(bes) - SUM(bed), 0) c");
    QStringList bareNets;
    // One transaction per level, as the window writes them; the same audit line appended.
    const QString stamp = auditLine(appState().username);
    const double bare = measure([&] {
        bareNets.clear();
        Transaction groupsLevel(db);
        // The sums read details only, so the nets stored in group rows never feed back and every
        // run gives the same figures. The LEFT JOIN with COALESCE sets a group without details to
        // 0, where an inner join would leave its old net. A NULL log needs COALESCE because CONCAT
        // with NULL yields NULL.
        db.exec(
            QStringLiteral("UPDATE hesab h LEFT JOIN (SELECT grooh, %1 FROM hesab WHERE hesab <> 0 GROUP BY "
                           "grooh) x ON x.grooh = h.grooh SET h.bed = COALESCE(x.d, 0), "
                           "h.bes = COALESCE(x.c, 0), h.log = CONCAT(COALESCE(h.log, ''), ?) "
                           "WHERE h.moin = 0 AND h.hesab = 0")
                .arg(net),
            {stamp});
        groupsLevel.commit();
        for (int group : groups) {
            Transaction ledgersLevel(db);
            // The group is bound twice, on either side of the audit line: once to limit the sums,
            // once to limit the rows updated. Ledger numbers repeat from group to group, so
            // joining on moin needs both.
            db.exec(
                QStringLiteral("UPDATE hesab h LEFT JOIN (SELECT moin, %1 FROM hesab WHERE hesab <> 0 AND "
                               "grooh = ? GROUP BY moin) x ON x.moin = h.moin SET h.bed = COALESCE(x.d, 0), "
                               "h.bes = COALESCE(x.c, 0), h.log = CONCAT(COALESCE(h.log, ''), ?) "
                               "WHERE h.grooh = ? AND h.moin <> 0 AND h.hesab = 0")
                    .arg(net),
                {group, stamp, group});
            ledgersLevel.commit();
        }
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT id_hesab, bed, bes FROM hesab WHERE hesab = 0 ORDER BY 1"));
        while (q.next())
            bareNets << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                            q.value(2).toString();
    });
    // Wipes the nets the bare run stored. If the program then wrote nothing, the comparison would
    // show it instead of finding the old figures.
    db.exec(QStringLiteral("UPDATE hesab SET bed = 0, bes = 0 WHERE hesab = 0"));
    const double program = measure([&] {
        TrialBalance::storeGroupNets();
        for (int group : groups)
            TrialBalance::storeLedgerNets(group);
    });
    QStringList nets;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id_hesab, bed, bes FROM hesab WHERE hesab = 0 ORDER BY 1"));
    while (q.next())
        nets << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                    q.value(2).toString();
    qInfo("trial balance: %d groups, %d groups and ledgers stored; same as bare: %s", int(groups.size()),
          int(nets.size()), nets == bareNets ? "yes" : "NO");
    report("trial balance: every group's and ledger's net, stored", program, bare);
    // The audit lines the runs appended would grow with every run of the benchmark.
    db.exec(QStringLiteral("UPDATE hesab SET log = NULL WHERE hesab = 0"));
}

// The received register with every state box ticked and a search text: ids, first page and jam_kol.
void runChequeRegister(TDatabase& db)
{
    using Books::ChequeState;
    const QList<ChequeState> all = {ChequeState::NoAction, ChequeState::AtBank, ChequeState::Collected,
                                    ChequeState::Bounced, ChequeState::Spent};
    const QString typed = QStringLiteral("12");
    PagedQueryModel reg(nullptr, db);
    reg.setSource(QStringLiteral("chek"), QStringLiteral("id_chek"));
    reg.setColumns(ChequeStore::columns(true));
    ChequeStore store(db);
    qint64 total = 0;
    const double program = measure([&] {
        ChequeStore::setRegister(reg, Books::ChequeKind::Received, all, typed);
        showFirstPage(reg);
        total = store.registerSum(Books::ChequeKind::Received, all, typed);
    });
    const double bare = measure([&] {
        QStringList tests;
        for (const char* c : {"serial_chek", "bank_name", "bank_shobe", "shobe_code", "mablagh_chek",
                              "hesab_chek", "date_chek", "info_chek"})
            tests << QString::fromLatin1(c) + QStringLiteral(" LIKE '%12%'");
        // Six values are bound: the kind, then the five states. The result holds '%12%', so it is
        // passed on only as an argument of later arg calls; as their format string it would offer
        // %12 as a place marker.
        const QString where = QStringLiteral("type_chek = ? AND vaziyat_chek IN (?, ?, ?, ?, ?) AND (%1)")
                                  .arg(tests.join(" OR "));
        QVariantList values = {Books::word(Books::ChequeKind::Received)};
        for (ChequeState s : all)
            values << Books::word(s);
        QSqlQuery ids =
            db.exec(QStringLiteral("SELECT id_chek FROM chek WHERE %1 ORDER BY id_chek").arg(where), values,
                    TDatabase::Cursor::ForwardOnly);
        QStringList page;
        while (ids.next())
            if (page.size() < 200)
                page << ids.value(0).toString();
        if (!page.isEmpty()) {
            QSqlQuery rows =
                db.exec(QStringLiteral("SELECT * FROM chek WHERE id_chek IN (%1)").arg(page.join(',')), {},
                        TDatabase::Cursor::ForwardOnly);
            while (rows.next()) {
            }
        }
        // The total covers every matching cheque, not just the page of 200, and binds the same six
        // values.
        db.scalar(QStringLiteral("SELECT SUM(mablagh_chek) FROM chek WHERE %1").arg(where), values);
    });
    qInfo("cheques %d, register rows %d, total %lld", count(db, QStringLiteral("chek")), reg.rowCount(),
          total);
    report("received cheques: all states, type \"12\", ids, a page and the total", program, bare);
}

// Every section uses the same fund and counterparty. The postings stay in the tables, ten pairs
// from here and one from runVoucherLines, so each run of the benchmark adds a little to the
// counts.
void run(TDatabase& db, const Options&)
{
    // Set before the first posting; runTrialBalance also builds its audit line from it.
    appState().username = QStringLiteral("1");
    const qint64 fund =
        db.scalar(QStringLiteral("SELECT id_hesab FROM hesab WHERE name = ?"), {Books::FixedAccount::fund})
            .toLongLong();
    // Id 1027, an ordinary counterparty; it takes at least 28 details for it to be there.
    const qint64 party = firstDetailId + banks + busy + 17;
    const QString text = Books::LineText::sharh_d_naghd + QStringLiteral("اجاره");
    qInfo("lines %d, accounts %d, fund lines %d", count(db, QStringLiteral("asnad")),
          count(db, QStringLiteral("hesab")),
          db.scalar(QStringLiteral("SELECT COUNT(*) FROM asnad WHERE id_hesab = ?"), {fund}).toInt());

    // A cash receipt: through the service (books lock, fixed account, checks, claim) and as the bare
    // inserts and updates in one transaction.
    const double post = measure([&] {
        // The order matters: the ledger works in this transaction, the voucher number is claimed
        // before the pair that uses it, and commit comes last. A is credited (Side::Bes), so the
        // fund as B is debited, like in the bare inserts below.
        BooksTransaction tx(db);
        Ledger ledger(tx);
        PairPosting p;
        p.voucher = ledger.claimVoucherNumber(Ledger::nextVoucherNumber(db));
        p.date = QStringLiteral("1402/12/01");
        p.amount = 1000;
        p.sideOfA = Side::Bes;
        p.a = {party, QStringLiteral("سند"), text};
        p.b = {ledger.fixedAccount(Books::FixedAccount::fund), QStringLiteral("سند"), text};
        p.link = Link::Cash;
        ledger.postPair(p);
        tx.commit();
    });
    const double postBare = measure([&] {
        Transaction tx(db);
        const qint64 number =
            db.scalar(QStringLiteral("SELECT MAX(shemare_sanad) + 1 FROM asnad")).toLongLong();
        const QString insert = QStringLiteral(
            "INSERT INTO asnad (id_sanad_vabaste, id_hesab, shemare_sanad, sharh_sanad, sharh_radif, bed, bes, "
            "id_naghd, date, time, user_name) VALUES (?, ?, ?, 'سند', ?, ?, ?, ?, '1402/12/01', '10:00:00', '1')");
        // A goes in first with no link, as B's id doesn't exist yet. B can name A at once, and the
        // UPDATE then gives A its link to B.
        const qint64 a =
            db.exec(insert, {QVariant(), party, number, text, 0, 1000, fund}).lastInsertId().toLongLong();
        const qint64 b = db.exec(insert, {a, fund, number, text, 1000, 0, party}).lastInsertId().toLongLong();
        db.exec(QStringLiteral("UPDATE asnad SET id_sanad_vabaste = ? WHERE id_asnad = ?"), {b, a});
        db.exec(QStringLiteral("UPDATE hesab SET bes = bes + 1000 WHERE id_hesab = ?"), {party});
        db.exec(QStringLiteral("UPDATE hesab SET bed = bed + 1000 WHERE id_hesab = ?"), {fund});
        tx.commit();
    });
    report("posting: a cash pair with its totals", post, postBare);

    const double next = measure([&] { Ledger::nextVoucherNumber(db); });
    const double nextBare =
        measure([&] { db.scalar(QStringLiteral("SELECT MAX(shemare_sanad) FROM asnad")); });
    report("voucher number: MAX + 1", next, nextBare);

    ChartStore chart(db);
    int rows = 0;
    const double tree = measure([&] { rows = chart.chartRows().size(); });
    const double treeBare = measure([&] {
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT id_hesab, grooh, moin, hesab, name FROM hesab WHERE grooh <> 0 "
                                   "ORDER BY id_hesab"),
                    {}, TDatabase::Cursor::ForwardOnly);
        while (q.next())
            for (int i = 0; i < 5; ++i)
                q.value(i);
    });
    qInfo("chart rows %d", rows);
    report("chart of accounts: the tree's rows", tree, treeBare);

    // The account picker as one types "بانک": ids of the matching details, then the page on screen.
    PagedQueryModel picker;
    // Set up once outside the timing; only the new text, the refresh and up to 30 rows are
    // measured, as for someone typing in an open picker.
    ChartStore::setUpDetailSearch(picker, {{QStringLiteral("id_hesab"), QStringLiteral("شناسه")},
                                           {QStringLiteral("name"), QStringLiteral("نام حساب")},
                                           {QStringLiteral("bed"), QStringLiteral("بدهکار")},
                                           {QStringLiteral("bes"), QStringLiteral("بستانکار")},
                                           {QStringLiteral("tell"), QStringLiteral("تلفن")}});
    // By default 130 generated details have this word in their names: the five banks and every
    // 40th account, 125 of them.
    const QString typedText = QStringLiteral("بانک");
    const double pick = measure([&] {
        ChartStore::setDetailSearchText(picker, typedText);
        picker.refresh();
        for (int row = 0; row < std::min(picker.rowCount(), 30); ++row)
            picker.data(picker.index(row, 1));
    });
    const double pickBare = measure([&] {
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT id_hesab, name, bed, bes, tell FROM hesab WHERE hesab <> 0 AND "
                                   "name LIKE ? ORDER BY id_hesab"),
                    {QStringLiteral("%") + typedText + QStringLiteral("%")}, TDatabase::Cursor::ForwardOnly);
        while (q.next()) {
        }
    });
    qInfo("picker rows %d", picker.rowCount());
    report("account picker: type a bank's name, show a page", pick, pickBare);

    runVoucherLines(db, party, fund);

    // Counted again because the postings above have added lines to the fund since the first count.
    qInfo("busiest account: %d lines",
          db.scalar(QStringLiteral("SELECT COUNT(*) FROM asnad WHERE id_hesab = ?"), {fund}).toInt());
    // With the default data 120,000 pairs fall in 1400, three fifths of them cash, so the fund has
    // 72,000 lines in this period. The month below covers days 900 to 929, which makes 10,000
    // pairs and 6,000 fund lines.
    runStatement(db, fund, QStringLiteral("statement: the busiest account, a year"),
                 QStringLiteral("1400/01/01"), QStringLiteral("1400/12/30"));
    runStatement(db, fund, QStringLiteral("statement: the busiest account, a month"),
                 QStringLiteral("1400/07/01"), QStringLiteral("1400/07/30"));
    runTrialBalance(db);
    runChequeRegister(db);
}

// Constructing this object puts the area in the list, the one way the rest of the program reaches
// the functions above. Order 20 places it ahead of areas that keep the default 100.
const Register area({.name = QStringLiteral("accounting"), .generate = generate, .run = run, .order = 20});

} // namespace
