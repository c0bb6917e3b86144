// Rows the contract tests start from: persons, owners' files, requests and stored contracts.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include "common/AppState.h"
#include "common/Clock.h"
#include "contracts/ContractStore.h"
#include "data/Database.h"
#include "support/TestDatabase.h"

namespace vrn::test {

// Seeds and reads the tables the contract tests work on, over the one TDatabase instance that
// contractDb() hands out. A test fixes the day with fixToday(), then addParties() stores two
// persons and, under their ids, one file and one request. The four ids travel in a Parties value
// to contractFields(), which turns them into input for the store. Afterwards cell() and count()
// read back what the code under test has written. The rows go in by plain inserts, so no contract
// rule is applied to them.
inline TDatabase& contractDb()
{
    return TDatabase::instance();
}

// Today is 1402/03/07 (2023-05-28) for the user "sara".
inline void fixToday()
{
    test::TestDatabase::actAs(QStringLiteral("sara"));
    // The fixed source must be in place before refreshToday() is called. It stays in force after
    // the test, so test classes that call fixToday() clear it again with setSource({}) in
    // cleanup().
    Clock::setSource([] { return QDateTime(QDate(2023, 5, 28), QTime(9, 15, 0)); });
    refreshToday();
}

// A code or phone that is left out goes in as an invalid QVariant, which is stored as NULL.
// Returns the id of the new row.
inline qint64 addPerson(const QString& name, const QVariant& code = {}, const QVariant& phone = {})
{
    return contractDb().insert(QStringLiteral("ashkhas"), {{QStringLiteral("name_ashkhas"), name},
                                                           {QStringLiteral("code_melli"), code},
                                                           {QStringLiteral("tell_ashkhas"), phone}});
}

inline qint64 addFile(qint64 person, const QString& deal, const QString& type, const QVariant& flag = {},
                      const QVariant& archived = {}, const QString& address = QStringLiteral("خیابان یک"))
{
    // The file carries its own copy of the person's name, read from the register here, so the
    // person must be added first.
    const QString name =
        contractDb()
            .scalar(QStringLiteral("SELECT name_ashkhas FROM ashkhas WHERE id_ashkhas = ?"), {person})
            .toString();
    return contractDb().insert(QStringLiteral("malekin"), {{QStringLiteral("id_ashkhas"), person},
                                                           {QStringLiteral("name_malek"), name},
                                                           {QStringLiteral("moamele_type"), deal},
                                                           {QStringLiteral("melk_type"), type},
                                                           {QStringLiteral("address_melk"), address},
                                                           {QStringLiteral("gharardad_malekin"), flag},
                                                           {QStringLiteral("arshiv"), archived}});
}

// Flag, archived mark and region are NULL unless given. A NULL flag or mark counts as free in the
// pickers, just as 0 does.
inline qint64 addRequest(qint64 person, const QString& deal, const QString& type, const QVariant& flag = {},
                         const QVariant& archived = {}, const QVariant& region = {})
{
    const QString name =
        contractDb()
            .scalar(QStringLiteral("SELECT name_ashkhas FROM ashkhas WHERE id_ashkhas = ?"), {person})
            .toString();
    return contractDb().insert(QStringLiteral("motaghaziyan"),
                               {{QStringLiteral("id_ashkhas"), person},
                                {QStringLiteral("name_motaghazi"), name},
                                {QStringLiteral("moamele_type"), deal},
                                {QStringLiteral("melk_type"), type},
                                {QStringLiteral("mantaghe_melk"), region},
                                {QStringLiteral("gharardad_motaghaziyan"), flag},
                                {QStringLiteral("arshiv"), archived}});
}

struct Parties
{
    // Row ids from ashkhas (owner and applicant), malekin and motaghaziyan. They hold no defined
    // value until addParties() has set them.
    qint64 owner, applicant, file, request;
};

// An owner "علی" with code 111 and phone 0912 and an applicant "رضا" without a code, phone 0935, with a
// file and a request in the region "ونک" of the given deal words.
inline Parties addParties(const QString& fileDeal, const QString& requestDeal)
{
    const QString apartment = QStringLiteral("آپارتمان");
    Parties p;
    p.owner = addPerson(QStringLiteral("علی"), QStringLiteral("111"), QStringLiteral("0912"));
    p.applicant = addPerson(QStringLiteral("رضا"), QVariant(), QStringLiteral("0935"));
    p.file = addFile(p.owner, fileDeal, apartment);
    p.request = addRequest(p.applicant, requestDeal, apartment, {}, {}, QStringLiteral("ونک"));
    return p;
}

// The fields of a contract of the deal between the parties, as the contract window gives them.
inline ContractFields contractFields(const Parties& p, const QString& deal)
{
    ContractFields f;
    f.ownerPersonId = p.owner;
    f.applicantPersonId = p.applicant;
    f.fileId = p.file;
    f.requestId = p.request;
    // These names differ from the register names "علی" and "رضا", so a test can tell which of the
    // two was stored.
    f.ownerName = QStringLiteral("مالک");
    f.applicantName = QStringLiteral("متقاضی");
    f.subject = QStringLiteral("خیابان یک");
    f.requestText = QStringLiteral("درخواست");
    f.contractType = QStringLiteral("مبایعه نامه");
    f.deal = deal;
    f.propertyType = QStringLiteral("آپارتمان");
    // Expiry, settlement, folder and price per metre are not set here; a test that needs one sets
    // it on the returned value.
    f.feeKol = 1000;
    f.ownerCommission = 10;
    f.applicantCommission = 20;
    return f;
}

inline QVariant cell(const QString& sql, const QVariantList& values = {})
{
    return contractDb().scalar(sql, values);
}

inline int count(const QString& table)
{
    // A table name cannot be a bound value, so it is pasted into the SQL; pass plain table names.
    return cell(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

} // namespace vrn::test
