// A season's tax-office file from the taxpayer's data and the season's contracts.
#pragma once

#include <QString>

namespace vrn {

class TDatabase;

// The taxpayer window's controls as they stand when it closes.
struct TaxpayerSnapshot
{
    QString noe_shakhs;
    QString tabeiyat;
    QString name_bongah;
    QString name_moadi;
    QString shenasname;
    QString code_meli;
    QString mobile;
    bool band_a = false;
    bool band_b = false;
    QString edare;
    QString ostan;
    QString shahr;
    QString address;
    QString code_posti;
    QString tell;
    QString code_eghtesadi_pishin;
    QString code_eghtesadi_jadid;
    QString vaziyat_sabtename;
    QString user;
    // The captions of the three code labels.
    QString edareCode;
    QString ostanCode;
    QString shahrCode;
};

// Writes the file of one season (texts of the year and season lists) at destination and returns the
// number of contracts in it. Everything is checked first; the file is filled beside the destination in
// one transaction and moved over it at the end. On failure it throws Error, no new file is left
// behind and an existing destination stays as it was.
int writeTaxOfficeFile(TDatabase& db, const TaxpayerSnapshot& taxpayer, const QString& yearText,
                       const QString& seasonText, const QString& destination);

// The season's contracts with both persons, as the file reads them, in one statement.
QString seasonContractsSql();

} // namespace vrn
