// The schema upgrade's steps, each under its own guard and with its own message.
#include "data/SchemaUpgrade.h"

#include <functional>
#include <optional>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/Errors.h"
#include "common/ShamsiDate.h"
#include "common/WindowHabits.h"
#include "data/SchemaColumns.h"
#include "data/UserHistory.h"

namespace vrn {
namespace {

// A step that failed: data it must not convert, or what it needs is not there. Its failure message is
// shown with what to correct, and the upgrade is not complete.
struct StepFailed
{
    QString detail; // the table and the values or records to correct
};

// A step that found its work done (a second run's): nothing is left undone and nothing is shown.
struct WorkDone
{
};

// A run's messages, and whether every step did its work or found it done.
struct Run
{
    UpgradeNotes note;
    bool complete = true;
};

// The server's "Duplicate column name", "Table doesn't exist" and "Table already exists".
const QString duplicateColumn = QStringLiteral("1060");
const QString missingTable = QStringLiteral("1146");
const QString tableExists = QStringLiteral("1050");

// What the failure messages add, naming what to correct.
namespace Details {
const QString badMoney =
    QStringLiteral("این مقادیر عدد صحیح نیستند؛ آنها را اصلاح کنید تا بروزرسانی در اجرای "
                   "بعدی برنامه انجام شود:");
const QString badMoneyRow = QStringLiteral("جدول %1، ردیف شماره %2، ستون %3: «%4»");
const QString moreRows = QStringLiteral("و %1 ردیف دیگر");
const QString noColumn = QStringLiteral("ستون %1 در جدول %2 وجود ندارد");
const QString noTable = QStringLiteral("جدول %1 در پایگاه داده وجود ندارد");
} // namespace Details

// A value of the data, in whatever direction its letters run, kept whole inside the message.
QString isolated(const QString& value)
{
    return QChar(0x2068) + value + QChar(0x2069);
}

// A secondary index as schema.sql declares it.
struct IndexClause
{
    QString table;
    QString name;
    QString clause; // "KEY `name` (`a`, `b`)"
};

// A column that schema.sql declares LONGTEXT.
struct LongTextColumn
{
    QString table;
    QString column;
};

// What the upgrade takes from schema.sql besides the table shapes.
struct SchemaScript
{
    QList<SmsTemplate> templates;
    QList<IndexClause> indexes;
    QList<LongTextColumn> longTexts;
};

QString quoted(const QString& name)
{
    return QLatin1Char('`') + name + QLatin1Char('`');
}

// The rows of "INSERT ... VALUES (1, 'a' 'b', 'c'), ...": bare words and quoted texts, adjacent
// texts joined and escapes decoded as the server does it.
QList<QStringList> parseValues(const QString& sql)
{
    QList<QStringList> rows;
    const qsizetype start = sql.indexOf(QStringLiteral("VALUES"), 0, Qt::CaseInsensitive);
    if (start < 0)
        return rows;
    QStringList row;
    QString field;
    bool inRow = false;
    const qsizetype n = sql.size();
    for (qsizetype i = start + 6; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            for (++i; i < n; ++i) {
                const QChar d = sql.at(i);
                if (d == QLatin1Char('\\') && i + 1 < n) {
                    const QChar e = sql.at(++i);
                    if (e == QLatin1Char('r'))
                        field += QLatin1Char('\r');
                    else if (e == QLatin1Char('n'))
                        field += QLatin1Char('\n');
                    else if (e == QLatin1Char('t'))
                        field += QLatin1Char('\t');
                    else
                        field += e;
                } else if (d == QLatin1Char('\'')) {
                    if (i + 1 < n && sql.at(i + 1) == QLatin1Char('\'')) {
                        field += d;
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    field += d;
                }
            }
        } else if (c == QLatin1Char('(') && !inRow) {
            inRow = true;
            row.clear();
            field.clear();
        } else if (c == QLatin1Char(',') && inRow) {
            row << field;
            field.clear();
        } else if (c == QLatin1Char(')') && inRow) {
            row << field;
            rows << row;
            inRow = false;
        } else if (inRow && !c.isSpace()) {
            field += c;
        }
    }
    return rows;
}

SchemaScript readSchemaScript()
{
    SchemaScript s;
    QFile file(QStringLiteral(":/data/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return s;
    static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE IF NOT EXISTS `(\\w+)`"));
    static const QRegularExpression key(QStringLiteral("((?:UNIQUE )?KEY `(\\w+)` \\([^)]*\\))"));
    static const QRegularExpression longText(QStringLiteral("`(\\w+)` LONGTEXT "));
    for (const QString& statement : TDatabase::splitScript(QString::fromUtf8(file.readAll()))) {
        if (statement.startsWith(QStringLiteral("INSERT IGNORE INTO `sms_pishnevis`"))) {
            for (const QStringList& row : parseValues(statement))
                if (row.size() == 3)
                    s.templates << SmsTemplate{row.at(0).toInt(), row.at(1), row.at(2)};
            continue;
        }
        const QRegularExpressionMatch table = createTable.match(statement);
        if (!table.hasMatch())
            continue;
        QRegularExpressionMatchIterator it = key.globalMatch(statement);
        while (it.hasNext()) {
            const QRegularExpressionMatch k = it.next();
            s.indexes << IndexClause{table.captured(1), k.captured(2), k.captured(1)};
        }
        QRegularExpressionMatchIterator texts = longText.globalMatch(statement);
        while (texts.hasNext())
            s.longTexts << LongTextColumn{table.captured(1), texts.next().captured(1)};
    }
    return s;
}

const SchemaScript& schemaScript()
{
    static const SchemaScript script = readSchemaScript();
    return script;
}

struct ColumnInfo
{
    QString dataType;
    qint64 maxLength = 0;
};

// The columns a table of the active database has, by name.
QHash<QString, ColumnInfo> columnsOf(TDatabase& db, const QString& table)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH "
                                         "FROM information_schema.COLUMNS "
                                         "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                          {table});
    QHash<QString, ColumnInfo> columns;
    while (q.next())
        columns.insert(q.value(0).toString().toLower(),
                       {q.value(1).toString().toLower(), q.value(2).toLongLong()});
    return columns;
}

QStringList namesOf(QSqlQuery q)
{
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// ALTER TABLE rebuilds of the wide owners' table fail InnoDB's worst-case row size check, as its
// creation in schema.sql does; the check is relaxed for the upgrade, on every session it opens, and
// restored afterwards.
class StrictModeOff
{
public:
    explicit StrictModeOff(TDatabase& db) : m_db(db)
    {
        try {
            m_saved = m_db.setSessionVariable(QStringLiteral("innodb_strict_mode"), QStringLiteral("0"));
            m_active = true;
        } catch (const std::exception&) {
            // The steps report the failures of a lost connection themselves.
        }
    }
    ~StrictModeOff()
    {
        if (!m_active)
            return;
        try {
            m_db.setSessionVariable(QStringLiteral("innodb_strict_mode"), m_saved);
        } catch (const std::exception&) {
        }
    }
    StrictModeOff(const StrictModeOff&) = delete;
    StrictModeOff& operator=(const StrictModeOff&) = delete;

private:
    TDatabase& m_db;
    std::optional<QString> m_saved;
    bool m_active = false;
};

// The upgrade's table changes wait for the other workstations' work on a table to end, longer than a
// save waits for a row, but never without bound.
class LongerLockWait
{
public:
    static constexpr int seconds = 60;
    explicit LongerLockWait(TDatabase& db) : m_db(db)
    {
        try {
            m_saved = m_db.setLockWaitSeconds(seconds);
            m_active = true;
        } catch (const std::exception&) {
            // The steps report the failures of a lost connection themselves.
        }
    }
    ~LongerLockWait()
    {
        if (!m_active)
            return;
        try {
            m_db.setLockWaitSeconds(m_saved);
        } catch (const std::exception&) {
        }
    }
    LongerLockWait(const LongerLockWait&) = delete;
    LongerLockWait& operator=(const LongerLockWait&) = delete;

private:
    TDatabase& m_db;
    int m_saved = TDatabase::defaultLockWaitSeconds;
    bool m_active = false;
};

// The upgrade rebuilds whole tables after waiting up to a minute for their locks: its statements may wait
// on the server far longer than an act's, and still not without end.
class LongerNetworkWait
{
public:
    static constexpr int seconds = 15 * 60;
    explicit LongerNetworkWait(TDatabase& db) : m_db(db), m_saved(db.setNetworkWaitSeconds(seconds)) {}
    ~LongerNetworkWait() { m_db.setNetworkWaitSeconds(m_saved); }
    LongerNetworkWait(const LongerNetworkWait&) = delete;
    LongerNetworkWait& operator=(const LongerNetworkWait&) = delete;

private:
    TDatabase& m_db;
    int m_saved;
};

void tell(const UpgradeNotes& note, UpgradeNote::Kind kind, const QString& text)
{
    if (note)
        note({kind, text});
}

void say(const UpgradeNotes& note, bool ok, const QString& success, const QString& failure)
{
    if (ok)
        tell(note, UpgradeNote::Kind::Information, success);
    else
        tell(note, UpgradeNote::Kind::Warning, failure);
}

// The table a "Table 'db.name' doesn't exist" names.
QString tableNamed(const DbError& e)
{
    static const QRegularExpression name(QStringLiteral("'(?:[^'.]*\\.)?([^'.]+)'"));
    return name.match(e.text()).captured(1);
}

// One step under its own guard. A step that finds its work done says nothing; one that fails says its
// failure message with what to correct where that is known (the server's own error is not told).
void step(Run& run, const QString& success, const QString& failure, const std::function<void()>& work)
{
    try {
        work();
    } catch (const WorkDone&) {
        return;
    } catch (const StepFailed& f) {
        run.complete = false;
        say(run.note, false, success, f.detail.isEmpty() ? failure : failure + QLatin1Char('\n') + f.detail);
        return;
    } catch (const DbError& e) {
        run.complete = false;
        const QString table = e.code() == missingTable ? tableNamed(e) : QString();
        say(run.note, false, success,
            table.isEmpty() ? failure
                            : failure + QLatin1Char('\n') + Details::noTable.arg(isolateLeftToRight(table)));
        return;
    } catch (const std::exception&) {
        run.complete = false;
        say(run.note, false, success, failure);
        return;
    }
    say(run.note, true, success, failure);
}

// Runs a statement that adds something; the server's refusal with doneCode (what it adds is there
// already) is work found done.
void addUnlessThere(TDatabase& db, const QString& statement, const QString& doneCode)
{
    try {
        db.exec(statement);
    } catch (const DbError& e) {
        if (e.code() == doneCode)
            throw WorkDone{};
        throw;
    }
}

void addColumn(TDatabase& db, const QString& statement)
{
    addUnlessThere(db, statement, duplicateColumn);
}

// Older versions kept tables in MyISAM; the program needs InnoDB for its transactions.
void convertToInnoDb(TDatabase& db, Run& run)
{
    QStringList failed;
    try {
        QSet<QString> ours;
        for (const TableColumns& t : schemaTables())
            ours << t.table;
        const QStringList myisam = namesOf(db.exec(
            QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                           "AND ENGINE = 'MyISAM' ORDER BY TABLE_NAME")));
        for (const QString& table : myisam) {
            if (!ours.contains(table))
                continue;
            try {
                db.exec(QStringLiteral("ALTER TABLE %1 ENGINE=InnoDB").arg(quoted(table)));
            } catch (const DbError&) {
                failed << table;
            }
        }
        if (failed.isEmpty())
            return;
    } catch (const std::exception&) {
    }
    QString text = QStringLiteral("خطا در تبدیل جداول پایگاه داده به InnoDB");
    if (!failed.isEmpty())
        text += QStringLiteral(": ") + failed.join(QStringLiteral("، "));
    run.complete = false;
    tell(run.note, UpgradeNote::Kind::Warning, text);
}

// The secondary indexes schema.sql gives each table, added where an older table lacks them.
// The columns of the program's own that an older database lacks, added at the end of their tables without
// a word; a failure is told.
void addOwnColumns(TDatabase& db, Run& run)
{
    struct OwnColumn
    {
        QString table;
        QString column;
        QString definition;
    };
    static const QList<OwnColumn> columns = {
        {QStringLiteral("gharardad"), QStringLiteral("sanad_rad"),
         QStringLiteral("TINYINT(1) NULL DEFAULT NULL")},
    };
    QStringList failed;
    for (const OwnColumn& c : columns) {
        try {
            addColumn(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                              .arg(quoted(c.table), quoted(c.column), c.definition));
        } catch (const WorkDone&) {
        } catch (const DbError&) {
            failed << c.table + QLatin1Char('.') + c.column;
        }
    }
    if (failed.isEmpty())
        return;
    run.complete = false;
    tell(run.note, UpgradeNote::Kind::Warning,
         QStringLiteral("خطا در ساخت ستون های جداول پایگاه داده: ") + failed.join(QStringLiteral("، ")));
}

void addMissingIndexes(TDatabase& db, Run& run)
{
    QStringList failed;
    try {
        QSet<QString> present;
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT TABLE_NAME, INDEX_NAME FROM information_schema.STATISTICS "
                                   "WHERE TABLE_SCHEMA = DATABASE()"));
        while (q.next())
            present << q.value(0).toString() + QLatin1Char('.') + q.value(1).toString().toLower();
        const QStringList tablesList = namesOf(db.exec(QStringLiteral(
            "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()")));
        const QSet<QString> tables(tablesList.begin(), tablesList.end());

        QStringList order;
        QHash<QString, QStringList> additions;
        for (const IndexClause& index : schemaScript().indexes) {
            if (!tables.contains(index.table) ||
                present.contains(index.table + QLatin1Char('.') + index.name.toLower()))
                continue;
            if (!additions.contains(index.table))
                order << index.table;
            additions[index.table] << QStringLiteral("ADD ") + index.clause;
        }
        for (const QString& table : order) {
            try {
                db.exec(QStringLiteral("ALTER TABLE %1 %2")
                            .arg(quoted(table), additions.value(table).join(QStringLiteral(", "))));
            } catch (const DbError&) {
                failed << table;
            }
        }
        if (failed.isEmpty())
            return;
    } catch (const std::exception&) {
    }
    QString text = QStringLiteral("خطا در ساخت ایندکس های جداول پایگاه داده");
    if (!failed.isEmpty())
        text += QStringLiteral(": ") + failed.join(QStringLiteral("، "));
    run.complete = false;
    tell(run.note, UpgradeNote::Kind::Warning, text);
}

// Owners' or applicants' phones: the column, with its own message, then the persons' phones
// copied into the rows that have none. When no row got a phone, the step's work was done.
void copyPersonsPhones(TDatabase& db, Run& run, const QString& table, const QString& added,
                       const QString& notAdded)
{
    try {
        addColumn(
            db, QStringLiteral("ALTER TABLE %1 ADD COLUMN `tell_ashkhas` TEXT NULL DEFAULT NULL AFTER `log`")
                    .arg(quoted(table)));
        say(run.note, true, added, notAdded);
    } catch (const WorkDone&) {
        // The column is there already: nothing to say.
    } catch (const DbError&) {
        run.complete = false;
        say(run.note, false, added, notAdded);
    }
    const int copied =
        db.exec(QStringLiteral("UPDATE %1 f LEFT JOIN `ashkhas` p ON p.`id_ashkhas` = f.`id_ashkhas` "
                               "SET f.`tell_ashkhas` = p.`tell_ashkhas` "
                               "WHERE f.`tell_ashkhas` IS NULL OR f.`tell_ashkhas` = ''")
                    .arg(quoted(table)))
            .numRowsAffected();
    if (copied <= 0)
        throw WorkDone{};
}

// A money text as a whole number's digits: separators gone, Persian and Arabic-Indic digits in
// ASCII, an empty text NULL.
QString moneyDigits(const QString& column)
{
    QString e = QStringLiteral("REPLACE(CONVERT(%1 USING utf8mb4), ',', '')").arg(quoted(column));
    for (int d = 0; d < 10; ++d)
        e = QStringLiteral("REPLACE(REPLACE(%1, '%2', '%3'), '%4', '%3')")
                .arg(e, QString(QChar(0x06F0 + d)), QString::number(d), QString(QChar(0x0660 + d)));
    return QStringLiteral("NULLIF(TRIM(%1), '')").arg(e);
}

// True in SQL for a value that would not be a 64-bit whole number after the clean-up. The
// second pattern keeps out a trailing line break, which "$" lets through.
QString notWholeNumber(const QString& column)
{
    return QStringLiteral(
               "(%1 IS NOT NULL AND NOT (%1 REGEXP '^-?[0-9]{1,19}$' AND %1 NOT REGEXP '[^0-9-]' "
               "AND CAST(%1 AS DECIMAL(20,0)) BETWEEN -9223372036854775808 AND 9223372036854775807))")
        .arg(moneyDigits(column));
}

// Rewrites money text columns as bare digits in one pass; values already in that form stay.
void convert_database_field_type(TDatabase& db, const QString& table, const QStringList& columns)
{
    QStringList sets, differs;
    for (const QString& c : columns) {
        const QString digits = moneyDigits(c);
        sets << QStringLiteral("%1 = %2").arg(quoted(c), digits);
        differs << QStringLiteral("(%1 IS NOT NULL AND NOT (CAST(%1 AS BINARY) <=> CAST(%2 AS BINARY)))")
                       .arg(quoted(c), digits);
    }
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(quoted(table), sets.join(QStringLiteral(", ")), differs.join(QStringLiteral(" OR "))));
}

bool isText(const QString& dataType)
{
    static const QStringList text = {QStringLiteral("varchar"),    QStringLiteral("char"),
                                     QStringLiteral("tinytext"),   QStringLiteral("text"),
                                     QStringLiteral("mediumtext"), QStringLiteral("longtext")};
    return text.contains(dataType);
}

// Long texts that older tables keep in TEXT, whose 64 KB a growing audit log outgrows: widened to the
// LONGTEXT that schema.sql declares. A column already that wide, or missing, is left alone.
void widenLongTexts(TDatabase& db, Run& run)
{
    QStringList failed;
    try {
        QStringList order;
        QHash<QString, QStringList> changes;
        QHash<QString, QHash<QString, ColumnInfo>> tables;
        for (const LongTextColumn& c : schemaScript().longTexts) {
            if (!tables.contains(c.table))
                tables.insert(c.table, columnsOf(db, c.table));
            const QHash<QString, ColumnInfo>& present = tables.value(c.table);
            const auto it = present.constFind(c.column.toLower());
            if (it == present.constEnd() || !isText(it->dataType) ||
                it->dataType == QStringLiteral("longtext"))
                continue;
            if (!changes.contains(c.table))
                order << c.table;
            changes[c.table]
                << QStringLiteral("MODIFY COLUMN %1 LONGTEXT NULL DEFAULT NULL").arg(quoted(c.column));
        }
        for (const QString& table : order) {
            try {
                db.exec(QStringLiteral("ALTER TABLE %1 %2")
                            .arg(quoted(table), changes.value(table).join(QStringLiteral(", "))));
            } catch (const DbError&) {
                failed << table;
            }
        }
        if (failed.isEmpty())
            return;
    } catch (const std::exception&) {
    }
    QString text = QStringLiteral("خطا در افزایش اندازه ستون های متنی جداول پایگاه داده");
    if (!failed.isEmpty())
        text += QStringLiteral(": ") + failed.join(QStringLiteral("، "));
    run.complete = false;
    tell(run.note, UpgradeNote::Kind::Warning, text);
}

// The rows whose money texts are no whole number, each with its id, column and value, so that the
// clerk can correct them; the first few only, and how many more there are.
QString badMoneyValues(TDatabase& db, const QString& table, const QStringList& columns)
{
    constexpr int shown = 5;
    const QString id = QStringLiteral("id_") + table;
    QStringList fields{quoted(id)}, bad;
    for (const QString& c : columns) {
        fields << notWholeNumber(c) << quoted(c);
        bad << notWholeNumber(c);
    }
    const QString where = bad.join(QStringLiteral(" OR "));
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT %5")
                              .arg(fields.join(QStringLiteral(", ")), quoted(table), where, quoted(id))
                              .arg(shown));
    QStringList lines{Details::badMoney};
    while (q.next())
        for (int i = 0; i < columns.size(); ++i)
            if (q.value(1 + 2 * i).toInt() != 0)
                lines << Details::badMoneyRow.arg(isolateLeftToRight(table), q.value(0).toString(),
                                                  isolateLeftToRight(columns.at(i)),
                                                  isolated(q.value(2 + 2 * i).toString()));
    const qint64 rows =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(quoted(table), where)).toLongLong();
    if (rows > shown)
        lines << Details::moreRows.arg(rows - shown);
    return lines.join(QLatin1Char('\n'));
}

// Money columns from text to BIGINT. Every value is checked before anything is written, so a
// value that is no whole number fails the step and leaves the table as it was.
void convertMoneyColumns(TDatabase& db, const QString& table, const QStringList& columns)
{
    const QHash<QString, ColumnInfo> present = columnsOf(db, table);
    if (present.isEmpty())
        throw StepFailed{Details::noTable.arg(isolateLeftToRight(table))};
    QStringList texts;
    for (const QString& c : columns) {
        if (!present.contains(c))
            throw StepFailed{Details::noColumn.arg(isolateLeftToRight(c), isolateLeftToRight(table))};
        if (isText(present.value(c).dataType))
            texts << c;
    }
    // Already converted: the step's work is done.
    if (texts.isEmpty())
        throw WorkDone{};

    QStringList bad, changes;
    for (const QString& c : texts) {
        bad << notWholeNumber(c);
        changes << QStringLiteral("CHANGE COLUMN %1 %1 BIGINT(20) NULL DEFAULT NULL").arg(quoted(c));
    }
    db.retried([&] {
        Transaction transaction(db);
        const QString check = QStringLiteral("SELECT EXISTS(SELECT 1 FROM %1 WHERE %2)")
                                  .arg(quoted(table), bad.join(QStringLiteral(" OR ")));
        if (db.scalar(check).toInt() != 0)
            throw StepFailed{badMoneyValues(db, table, texts)};
        convert_database_field_type(db, table, texts);
        transaction.commit();
    });
    db.exec(QStringLiteral("ALTER TABLE %1 %2").arg(quoted(table), changes.join(QLatin1Char(','))));
}

// The accounts as this version keeps them; when nothing had to change, the step's work was done.
void updateUserAccounts(TDatabase& db)
{
    bool changed = false;
    // Passwords are kept as salted hashes now, longer than the old column allowed.
    const ColumnInfo password = columnsOf(db, QStringLiteral("user")).value(QStringLiteral("password"));
    if (password.dataType == QStringLiteral("varchar") && password.maxLength < 128) {
        db.exec(QStringLiteral("ALTER TABLE `user` MODIFY COLUMN `password` VARCHAR(128) NULL DEFAULT NULL"));
        changed = true;
    }
    changed |=
        db.exec(QStringLiteral("UPDATE `user` SET `name` = ? WHERE `id_user` = 2 AND `user_name` = '1'"),
                {QStringLiteral("مدیر نرم افزار")})
            .numRowsAffected() > 0;
    // Built-in development and test accounts, each only when both its id and login name match.
    changed |= db.exec(QStringLiteral("DELETE FROM `user` WHERE "
                                      "(`id_user` = 1 AND CAST(`user_name` AS BINARY) = 'admin') OR "
                                      "(`id_user` = 3 AND CAST(`user_name` AS BINARY) = 'dev1') OR "
                                      "(`id_user` = 4 AND CAST(`user_name` AS BINARY) = 'dev2') OR "
                                      "(`id_user` = 5 AND CAST(`user_name` AS BINARY) = 'dev3') OR "
                                      "(`id_user` = 6 AND CAST(`user_name` AS BINARY) = 'dev4') OR "
                                      "(`id_user` = 7 AND CAST(`user_name` AS BINARY) = 'tmp') OR "
                                      "(`id_user` = 8 AND CAST(`user_name` AS BINARY) = 'demo')"))
                   .numRowsAffected() > 0;
    if (!changed)
        throw WorkDone{};
}

void createTable(TDatabase& db, const QString& statement)
{
    addUnlessThere(db, statement, tableExists);
}

void createUserLog(TDatabase& db)
{
    createTable(db, QStringLiteral("CREATE TABLE `user_log` ("
                                   "`id_user_log` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT, "
                                   "`user_log_date` VARCHAR(45) NULL DEFAULT NULL, "
                                   "`user_log_time` VARCHAR(45) NULL DEFAULT NULL, "
                                   "`user_name` VARCHAR(45) NULL DEFAULT NULL, "
                                   "`name` VARCHAR(45) NULL DEFAULT NULL, "
                                   "`info` TEXT NULL DEFAULT NULL, "
                                   "PRIMARY KEY (`id_user_log`)"
                                   ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci"));
}

void createSmsTemplates(TDatabase& db)
{
    createTable(db, QStringLiteral("CREATE TABLE `sms_pishnevis` ("
                                   "`id_sms_pishnevis` INT(11) UNSIGNED NOT NULL AUTO_INCREMENT, "
                                   "`onvan_sms_pishnevis` TINYTEXT NULL DEFAULT NULL, "
                                   "`matn_sms_pishnevis` TEXT NULL DEFAULT NULL, "
                                   "`sms_pishnevis_date` VARCHAR(45) NULL DEFAULT NULL, "
                                   "`sms_pishnevis_time` VARCHAR(45) NULL DEFAULT NULL, "
                                   "`user_name` VARCHAR(45) NULL DEFAULT NULL, "
                                   "`log` TEXT NULL DEFAULT NULL, "
                                   "PRIMARY KEY (`id_sms_pishnevis`)"
                                   ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci"));
}

void createSaveMarks(TDatabase& db)
{
    createTable(db, QStringLiteral("CREATE TABLE `save_marks` ("
                                   "`mark` VARCHAR(40) NOT NULL, "
                                   "`record_id` BIGINT(20) NULL DEFAULT NULL, "
                                   "PRIMARY KEY (`mark`)"
                                   ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_persian_ci"));
}

// With a last template id below 10 the key templates whose titles are missing are added, at
// their own ids where those are free, so that a fresh table gets them as ids 1 to 10. When none was
// added, the step's work was done.
void seedKeyTemplatesOnce(TDatabase& db)
{
    const QVariant last = db.scalar(QStringLiteral("SELECT MAX(`id_sms_pishnevis`) FROM `sms_pishnevis`"));
    if (!last.isNull() && last.toLongLong() >= 10)
        throw WorkDone{};
    const QList<SmsTemplate> templates = keySmsTemplates();
    if (templates.size() != 10)
        throw StepFailed{};
    int added = 0;
    Transaction transaction(db);
    for (const SmsTemplate& t : templates) {
        const bool titled =
            db.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM `sms_pishnevis` WHERE "
                                     "CAST(`onvan_sms_pishnevis` AS BINARY) = CAST(? AS BINARY))"),
                      {t.title})
                .toInt() != 0;
        if (titled)
            continue;
        const bool idFree = db.scalar(QStringLiteral("SELECT NOT EXISTS(SELECT 1 FROM `sms_pishnevis` "
                                                     "WHERE `id_sms_pishnevis` = ?)"),
                                      {t.id})
                                .toInt() != 0;
        Row row;
        if (idFree)
            row << qMakePair(QStringLiteral("id_sms_pishnevis"), QVariant(t.id));
        row << qMakePair(QStringLiteral("onvan_sms_pishnevis"), QVariant(t.title))
            << qMakePair(QStringLiteral("matn_sms_pishnevis"), QVariant(t.text))
            << qMakePair(QStringLiteral("sms_pishnevis_date"), QVariant(shamsiTodayText()))
            << qMakePair(QStringLiteral("sms_pishnevis_time"), QVariant(Clock::timeText()))
            << qMakePair(QStringLiteral("user_name"), QVariant(appState().username));
        db.insert(QStringLiteral("sms_pishnevis"), row);
        ++added;
    }
    transaction.commit();
    if (added == 0)
        throw WorkDone{};
}

void seedKeyTemplates(TDatabase& db)
{
    db.retried([&db] { seedKeyTemplatesOnce(db); });
}

// Office phone and address: each column that is missing is added in its place after
// `name_daftar`. When both are there already, nothing was left to add and the step says so.
void addOfficePhoneAndAddress(TDatabase& db)
{
    const QHash<QString, ColumnInfo> present = columnsOf(db, QStringLiteral("setting"));
    const bool hasPhone = present.contains(QStringLiteral("tel_daftar"));
    const bool hasAddress = present.contains(QStringLiteral("address_daftar"));
    if (hasPhone && hasAddress)
        throw WorkDone{};
    if (!hasPhone)
        db.exec(QStringLiteral(
                    "ALTER TABLE `setting` ADD COLUMN `tel_daftar` VARCHAR(100) NULL DEFAULT NULL AFTER %1")
                    .arg(hasAddress ? QStringLiteral("`address_daftar`") : QStringLiteral("`name_daftar`")));
    if (!hasAddress)
        db.exec(QStringLiteral("ALTER TABLE `setting` ADD COLUMN `address_daftar` TINYTEXT NULL DEFAULT NULL "
                               "AFTER `name_daftar`"));
}

void runSteps(TDatabase& db, Run& run)
{
    step(run, QStringLiteral("ستون عکس در جدول اشخاص ایجاد گردید"),
         QStringLiteral("خطا در ساخت ستون عکس در جدول اشخاص"), [&] {
             addColumn(db, QStringLiteral(
                               "ALTER TABLE `ashkhas` ADD COLUMN `aks` TEXT NULL DEFAULT NULL AFTER `log`"));
         });
    step(run, QStringLiteral("تلفن ها در جدول مالکین بروز گردید"),
         QStringLiteral("خطا در بروزرسانی تلفن اشخاص در جدول مالکین"), [&] {
             copyPersonsPhones(db, run, QStringLiteral("malekin"),
                               QStringLiteral("تلفن اشخاص در جدول مالکین ایجاد گردید"),
                               QStringLiteral("خطا در ساخت تلفن اشخاص در جدول مالکین"));
         });
    step(run, QStringLiteral("تلفن ها در جدول متقاضیان بروز گردید"),
         QStringLiteral("خطا در ساخت تلفن اشخاص در جدول متقاضیان"), [&] {
             copyPersonsPhones(db, run, QStringLiteral("motaghaziyan"),
                               QStringLiteral("تلفن اشخاص در جدول متقاضیان ایجاد گردید"),
                               QStringLiteral("خطا در ساخت تلفن اشخاص در جدول متقاضیان"));
         });
    step(run, QStringLiteral("مبلغ کمیسیون مالک به جدول قرارداد اضافه گردید"),
         QStringLiteral("خطا در ساخت مبلغ کمیسیون مالک در جدول قرارداد"), [&] {
             addColumn(db,
                       QStringLiteral(
                           "ALTER TABLE `gharardad` ADD COLUMN `fee_komeision_malek` BIGINT(20) DEFAULT 0 "
                           "AFTER `log`"));
         });
    step(run, QStringLiteral("مبلغ کمیسیون متقاضی به جدول قرارداد اضافه گردید"),
         QStringLiteral("خطا در ساخت مبلغ کمیسیون متقاضی در جدول قرارداد"), [&] {
             addColumn(db, QStringLiteral("ALTER TABLE `gharardad` ADD COLUMN `fee_komeision_motaghazi` "
                                          "BIGINT(20) DEFAULT 0 AFTER `log`"));
         });
    step(run, QStringLiteral("تغییر نوع جدول مالکین انجام شد"),
         QStringLiteral("خطا در تغییر نوع جدول مالکین"), [&] {
             convertMoneyColumns(db, QStringLiteral("malekin"),
                                 {QStringLiteral("fee_metri"), QStringLiteral("fee_kol"),
                                  QStringLiteral("fee_metri_vahedha"), QStringLiteral("fee_kol_vahedha"),
                                  QStringLiteral("karshenasi_mablagh")});
         });
    step(run, QStringLiteral("تغییر نوع جدول متقاضیان انجام شد"),
         QStringLiteral("خطا در تغییر نوع جدول متقاضیان"), [&] {
             convertMoneyColumns(db, QStringLiteral("motaghaziyan"),
                                 {QStringLiteral("min_fee_metri"), QStringLiteral("max_fee_metri"),
                                  QStringLiteral("min_fee_kol"), QStringLiteral("max_fee_kol")});
         });
    step(run, QStringLiteral("تغییر نوع جدول قرارداد انجام شد"),
         QStringLiteral("خطا در تغییر نوع جدول قرارداد"), [&] {
             convertMoneyColumns(db, QStringLiteral("gharardad"),
                                 {QStringLiteral("fee_metri"), QStringLiteral("fee_kol")});
         });
    step(run, QStringLiteral("بروزرسانی جدول کاربران انجام شد"),
         QStringLiteral("خطا در بروزرسانی جدول کاربران"), [&] { updateUserAccounts(db); });
    step(run, QStringLiteral("جدول تاریخچه عملیات کاربران ساخته شد"),
         QStringLiteral("خطا در ساخت جدول عملیات کاربران"), [&] { createUserLog(db); });
    step(run, QStringLiteral("جدول پیامک پیش نویس ساخته شد"),
         QStringLiteral("خطا در ساخت جدول پیامک پیش نویس"), [&] { createSmsTemplates(db); });
    step(run, QStringLiteral("بروزرسانی مقادیر پیش فرض جدول پیامک پیشنویس انجام شد"),
         QStringLiteral("خطا در بروزرسانی مقادیر پیش فرض جدول پیامک پیشنویس"), [&] { seedKeyTemplates(db); });
    step(run, QStringLiteral("تلفن و آدرس دفتر اضافه شد"),
         QStringLiteral("خطا در اضافه کردن تلفن و آدرس دفتر"), [&] { addOfficePhoneAndAddress(db); });
    step(run, QStringLiteral("وضعیت ارسال پیامک اضافه شد"),
         QStringLiteral("خطا در اضافه کردن وضعیت ارسال پیامک"), [&] {
             addColumn(db, QStringLiteral("ALTER TABLE `sms` ADD COLUMN `vaziyat_ersal` TINYINT(1) NULL "
                                          "DEFAULT NULL AFTER `log`"));
         });
    step(run, QStringLiteral("جدول نشانه های ذخیره ساخته شد"),
         QStringLiteral("خطا در ساخت جدول نشانه های ذخیره"), [&] { createSaveMarks(db); });
}

} // namespace

QList<SmsTemplate> keySmsTemplates()
{
    return schemaScript().templates;
}

QStringList tablesTheUpgradeCreates()
{
    return {QStringLiteral("user_log"), QStringLiteral("sms_pishnevis"), QStringLiteral("save_marks")};
}

bool runSchemaUpgrade(const UpgradeNotes& note, TDatabase& db, const std::function<void()>& stepsDone)
{
    Run run{note};
    {
        // First: the session is opened again with it, and the others set that session.
        LongerNetworkWait unhurried(db);
        StrictModeOff relaxed(db);
        LongerLockWait patient(db);
        convertToInnoDb(db, run);
        runSteps(db, run);
        addOwnColumns(db, run);
        widenLongTexts(db, run);
        addMissingIndexes(db, run);
    }
    db.forgetSchema();
    std::optional<QString> logError;
    try {
        user_history(QStringLiteral("بروزرسانی اطلاعات جداول پایگاه داده"), db);
    } catch (const Error& e) {
        logError = e.text();
    } catch (const std::exception& e) {
        logError = QString::fromUtf8(e.what());
    }
    if (stepsDone)
        stepsDone();
    if (logError) {
        tell(note, UpgradeNote::Kind::Error, *logError);
        return false;
    }
    // A run that left a step undone has said what failed; it did not end as the clerk would take it.
    if (run.complete)
        tell(note, UpgradeNote::Kind::Information, QStringLiteral("پایان عملیات بروز رسانی"));
    return run.complete;
}

} // namespace vrn
