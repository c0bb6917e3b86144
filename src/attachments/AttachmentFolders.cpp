#include "attachments/AttachmentFolders.h"

#include <QDir>

#include "data/RecordEdit.h"
#include "data/RuntimeSettings.h"

namespace vrn::AttachmentFolders {
namespace {

namespace Texts {
const QString contractLog = QStringLiteral("ثبت تصاویر قرارداد شماره ");
const QString personLog = QStringLiteral("ثبت تصاویر اشخاص شماره ");
const QString ownerLog = QStringLiteral("ثبت تصاویر مالکین شماره ");
} // namespace Texts

struct Table
{
    QString name;
    QString key;
};

Table tableOf(AttachmentKind kind)
{
    switch (kind) {
    case AttachmentKind::Contract:
        return {QStringLiteral("gharardad"), QStringLiteral("id_gharardad")};
    case AttachmentKind::Person:
        return {QStringLiteral("ashkhas"), QStringLiteral("id_ashkhas")};
    case AttachmentKind::OwnerFile:
        break;
    }
    return {QStringLiteral("malekin"), QStringLiteral("id_malekin")};
}

QString logPrefix(AttachmentKind kind)
{
    switch (kind) {
    case AttachmentKind::Contract:
        return Texts::contractLog;
    case AttachmentKind::Person:
        return Texts::personLog;
    case AttachmentKind::OwnerFile:
        break;
    }
    return Texts::ownerLog;
}

QString withSlash(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

} // namespace

QString root(const QString& picDir, const QString& home)
{
    QString p = picDir.trimmed();
    if (p.isEmpty())
        p = Defaults::pic_dir;
    if (p == QStringLiteral("~") || p.startsWith(QStringLiteral("~/")))
        return QDir::cleanPath(home + p.mid(1));
    if (isRealFolder(p))
        return QDir::cleanPath(p);
    QString rest = p;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rest.size() >= 2 && rest.at(0).isLetter() && rest.at(1) == QLatin1Char(':'))
        rest = rest.mid(2);
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    rest = QDir::cleanPath(rest);
    // Nothing left, or only climbing out of home: the default's folder name under home.
    if (rest.isEmpty() || rest == QStringLiteral(".") || rest.startsWith(QStringLiteral("..")))
        return p == Defaults::pic_dir ? QDir::cleanPath(home) : root(Defaults::pic_dir, home);
    return QDir::cleanPath(home + QLatin1Char('/') + rest);
}

QString root()
{
    return root(runtimeSettings().general.pic_dir, QDir::homePath());
}

bool isRealFolder(const QString& folder)
{
    return AttachedFolder::isReal(folder);
}

AttachmentKind kindOfToken(const QString& token)
{
    if (token == QStringLiteral("Ashkhas"))
        return AttachmentKind::Person;
    if (token == QStringLiteral("Gharardad"))
        return AttachmentKind::Contract;
    return AttachmentKind::OwnerFile;
}

qint64 nextRecordNumber(AttachmentKind kind, TDatabase& db)
{
    const Table table = tableOf(kind);
    const QVariant newest =
        db.scalar(QStringLiteral("SELECT MAX(`%1`) FROM `%2`").arg(table.key, table.name));
    return newest.isNull() ? 0 : newest.toLongLong() + 1;
}

Resolved resolve(AttachmentKind kind, qint64 recordId, const QString& currentFolder, const QString& root,
                 TDatabase& db)
{
    // A record keeps the folder it stores, or the one chosen by an earlier attachment in the same window.
    if (isRealFolder(currentFolder))
        return {withSlash(currentFolder),
                recordId > 0 ? logPrefix(kind) + QString::number(recordId) : QString()};
    const Table table = tableOf(kind);
    if (recordId <= 0) {
        // A folder of its own until the save gives the record its number and moves the files.
        const QString made = AttachedFolder::makeNew(root, table.name);
        return {made.isEmpty() ? QString() : withSlash(made),
                logPrefix(kind) + QString::number(nextRecordNumber(kind, db))};
    }
    const QString log = logPrefix(kind) + QString::number(recordId);
    // A folder another workstation stored since this window loaded the record.
    const QString stored =
        db.scalar(QStringLiteral("SELECT aks FROM `%1` WHERE `%2` = ?").arg(table.name, table.key),
                  {recordId})
            .toString();
    if (isRealFolder(stored))
        return {withSlash(stored), log};
    return {withSlash(AttachedFolder::own(db, table.name, table.key, recordId, root)), log};
}

int progressPercent(int done, int count)
{
    if (count <= 0)
        return 0;
    const qint64 numerator = qint64(done) * 100;
    qint64 q = numerator / count;
    const qint64 r = numerator % count;
    if (2 * r > count || (2 * r == count && q % 2 != 0))
        ++q;
    return int(q);
}

} // namespace vrn::AttachmentFolders
