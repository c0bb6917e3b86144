// The tax office's file: an SQLite stand-in for the tax administration's Access database, made from
// the template script, on a connection of its own.
#pragma once

#include <memory>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "common/Errors.h"
#include "contracts/TaxOfficeCodes.h"

namespace vrn {

class TaxOfficeFile
{
public:
    // The file could not be written: its disk full, its folder not writable, or the disk failing.
    class NotWritten : public Error
    {
    public:
        using Error::Error;
    };

    // The template's name in the working folder, where it takes the place of the built-in one.
    static QString templateFileName();
    // The template script: TTMS.sql in the current working folder, else the one built into the
    // program. Throws Error when the file in the working folder cannot be read.
    static QString templateScript();

    // The template in memory, for reading its code tables. Throws Error when the script fails.
    static std::unique_ptr<TaxOfficeFile> openTemplate();
    // A new file at path made from the template. Throws Error when it cannot be made.
    static std::unique_ptr<TaxOfficeFile> create(const QString& path);

    ~TaxOfficeFile();
    TaxOfficeFile(const TaxOfficeFile&) = delete;
    TaxOfficeFile& operator=(const TaxOfficeFile&) = delete;

    // The code tables in table order.
    QList<taxoffice::Office> offices();
    QList<taxoffice::Zone> zones();
    // Throws Error naming the first of the columns (compared without case) the table lacks.
    void requireColumns(const QString& table, const QStringList& columns);

    void begin();
    void commit();
    // A prepared statement on this file's connection.
    QSqlQuery prepare(const QString& sql);
    // Runs a prepared statement; throws Error with the driver's text on failure (NotWritten where the
    // file could not take it).
    static void run(QSqlQuery& query);
    // Closes the connection; the file is complete once this returns.
    void close();

private:
    explicit TaxOfficeFile(const QString& path);
    void runScript(const QString& script);
    QSqlQuery select(const QString& sql);

    QString m_connection;
};

} // namespace vrn
