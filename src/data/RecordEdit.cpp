#include "data/RecordEdit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include "common/Errors.h"
#include "common/WindowHabits.h"

namespace vrn {
namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isEmpty(const QVariant& v)
{
    return v.isNull() || (!isNumber(v) && v.toString().isEmpty());
}

const QVariant* valueIn(const Row& row, const QString& column)
{
    for (const auto& [c, v] : row)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

namespace Texts {
// Our own: a merge of attached files into the record's folder that failed.
const QString moveFailed = QStringLiteral("فایل «%1» به پوشه «%2» منتقل نشد؛ تغییری ثبت نشد.");
const QString folderFailed = QStringLiteral("پوشه «%1» ساخته نشد.");
} // namespace Texts

const QString folderColumn = QStringLiteral("aks");
// The longest file name the file systems take, in bytes.
constexpr qsizetype nameBytes = 255;

QString shown(const QString& path)
{
    return isolateLeftToRight(QDir::toNativeSeparators(path));
}

bool sameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

bool sameContent(const QString& a, const QString& b)
{
    QFile x(a), y(b);
    if (x.size() != y.size() || !x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly))
        return false;
    while (!x.atEnd())
        if (x.read(1 << 20) != y.read(1 << 20))
            return false;
    return true;
}

// A name in folder that no entry holds: name itself, else "stem_2.ext", "stem_3.ext", ... with the stem
// cut to keep the name within the file system's limit.
QString freeName(const QDir& folder, const QString& name)
{
    if (!QFileInfo::exists(folder.filePath(name)))
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        QString stem = dot > 0 ? name.left(dot) : name;
        const QString tail = QLatin1Char('_') + QString::number(n) + ext;
        while (!stem.isEmpty() && QFile::encodeName(stem + tail).size() > nameBytes)
            stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
        const QString candidate = stem + tail;
        if (!QFileInfo::exists(folder.filePath(candidate)))
            return candidate;
    }
}

// Moves every entry of from into to; an entry whose twin is already there is dropped, one whose name is
// taken by another file gets a free name. from is removed once empty.
void moveEntries(const QString& from, const QString& to)
{
    const QDir source(from);
    if (!source.exists())
        return;
    const QFileInfoList entries =
        source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (!entries.isEmpty() && !QDir().mkpath(to))
        throw Error(Texts::folderFailed.arg(shown(to)));
    const QDir target(to);
    for (const QFileInfo& entry : entries) {
        const QString there = target.filePath(entry.fileName());
        if (entry.isFile() && !entry.isSymLink() && QFileInfo(there).isFile() &&
            sameContent(entry.filePath(), there)) {
            QFile::remove(entry.filePath());
            continue;
        }
        const QString into = target.filePath(freeName(target, entry.fileName()));
        // A file's rename copies across file systems; neither replaces an entry of the name.
        const bool moved = entry.isDir() && !entry.isSymLink() ? QDir().rename(entry.filePath(), into)
                                                               : QFile::rename(entry.filePath(), into);
        if (!moved)
            throw Error(Texts::moveFailed.arg(isolateLeftToRight(entry.fileName()), shown(to)));
    }
    QDir().rmdir(from);
}

} // namespace

bool sameStoredValue(const QVariant& a, const QVariant& b)
{
    if (isEmpty(a) || isEmpty(b))
        return isEmpty(a) && isEmpty(b);
    if (isNumber(a) || isNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return a.toString() == b.toString();
}

Row changedColumns(const Row& before, const Row& now)
{
    Row changed;
    for (const auto& [column, value] : now) {
        const QVariant* old = valueIn(before, column);
        if (!old || !sameStoredValue(*old, value))
            changed.append({column, value});
    }
    return changed;
}

bool writeChangedColumns(TDatabase& db, const QString& table, const QString& keyColumn, const QVariant& id,
                         const Row& loaded, const Row& changes)
{
    db.checkIdentifier(table);
    db.checkIdentifier(keyColumn);
    QStringList columns{QStringLiteral("`%1`").arg(keyColumn)};
    for (const auto& [column, value] : changes) {
        db.checkIdentifier(column);
        columns << QStringLiteral("`%1`").arg(column);
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM `%2` WHERE `%3` = ? FOR UPDATE")
                              .arg(columns.join(QLatin1Char(',')), table, keyColumn),
                          {id});
    if (!q.next())
        return false;
    Row write;
    for (int i = 0; i < changes.size(); ++i) {
        const auto& [column, value] = changes.at(i);
        const QVariant stored = q.value(i + 1);
        if (sameStoredValue(stored, value))
            continue; // already stored, by this edit's twin at another workstation or by nobody
        const QVariant* before = valueIn(loaded, column);
        if (before && !sameStoredValue(stored, *before))
            throw ChangedElsewhere();
        write.append({column, value});
    }
    if (!write.isEmpty())
        db.update(table, write, keyColumn, id);
    return true;
}

namespace AttachedFolder {

QString prefix(const QString& table)
{
    if (table == QStringLiteral("ashkhas"))
        return QStringLiteral("Shakhs");
    if (table == QStringLiteral("gharardad"))
        return QStringLiteral("Gharardad");
    return QStringLiteral("Malek");
}

bool isReal(const QString& folder)
{
    // ":" starts Qt's resource paths.
    return !folder.isEmpty() && !folder.startsWith(QLatin1Char(':')) && QDir::isAbsolutePath(folder);
}

bool isNamedFrom(const QString& folder, const QString& table, qint64 id)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+)(_\\d+)?$"));
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    const QString p = prefix(table);
    if (!name.startsWith(p))
        return false;
    const QRegularExpressionMatch m = number.match(name.mid(p.size()));
    return m.hasMatch() && m.captured(1) == QString::number(id);
}

bool namedByAnother(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id,
                    const QString& folder)
{
    db.checkIdentifier(table);
    db.checkIdentifier(keyColumn);
    const QString clean = QDir::cleanPath(folder);
    return db
        .scalar(QStringLiteral("SELECT 1 FROM `%1` WHERE `%2` <> ? AND (`%3` = ? OR `%3` = ?) LIMIT 1")
                    .arg(table, keyColumn, folderColumn),
                {id, clean, clean + QLatin1Char('/')})
        .isValid();
}

QString write(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id,
              const QString& attached)
{
    db.checkIdentifier(table);
    db.checkIdentifier(keyColumn);
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = ? FOR UPDATE").arg(folderColumn, table, keyColumn),
        {id});
    if (!q.next())
        return {};
    const QString stored = q.value(0).toString();
    if (attached.isEmpty() || (isReal(stored) && sameFolder(stored, attached)))
        return stored;
    // None yet, the placeholder, or a folder of another system: the folder that holds the files now.
    if (!isReal(stored)) {
        db.update(table, {{folderColumn, attached}}, keyColumn, id);
        return attached;
    }
    // Another workstation attached into a folder of its own and saved first: this one's files join
    // them, when the folder is this record's own and no other record's.
    if (!isNamedFrom(attached, table, id) || namedByAnother(db, table, keyColumn, id, attached))
        throw ChangedElsewhere();
    moveEntries(attached, stored);
    return stored;
}

} // namespace AttachedFolder

} // namespace vrn
