/*
 * Links a record to its attachment folder: a kind gives the table, the table gives the key column,
 * and the record's aks gives the path, mapped by AttachedFolder::local. The import uses resolve
 * and progressPercent, while open shows a folder to the user.
 */
#include "attachments/AttachmentFolders.h"

#include <QDir>

#include "common/Messages.h"
#include "common/Shell.h"
#include "common/WindowHabits.h"
#include "data/AttachedFiles.h"
#include "data/RecordEdit.h"

namespace vrn::AttachmentFolders {
namespace {

namespace Texts {
const QString noPictures = QStringLiteral("عکسی جهت نمایش وجود ندارد");
// Our own: no program could open the folder.
const QString whereTheyAre = QStringLiteral(
    "برنامه‌ای برای باز کردن پوشه تصاویر پیدا نشد. تصاویر در این "
    "پوشه هستند:\n%1");
} // namespace Texts

QString keyOf(AttachmentKind kind)
{
    return QStringLiteral("id_") + tableOf(kind);
}

} // namespace

QString tableOf(AttachmentKind kind)
{
    switch (kind) {
    case AttachmentKind::Contract:
        return QStringLiteral("gharardad");
    case AttachmentKind::Person:
        return QStringLiteral("ashkhas");
    case AttachmentKind::OwnerFile:
        // Leaves the switch for the shared return below, so malekin is also the answer for a value
        // outside the enum.
        break;
    }
    return QStringLiteral("malekin");
}

AttachmentKind kindOfToken(const QString& token)
{
    // The comparison is case-sensitive: "ashkhas" would count as an owner's file.
    if (token == QStringLiteral("Ashkhas"))
        return AttachmentKind::Person;
    if (token == QStringLiteral("Gharardad"))
        return AttachmentKind::Contract;
    return AttachmentKind::OwnerFile;
}

Resolved resolve(AttachmentKind kind, qint64 recordId, const AttachedFiles& files, const QString& root,
                 TDatabase& db)
{
    if (recordId <= 0)
        return {};
    // The folder another workstation stored since this window loaded the record, if it did.
    const QVariant stored = db.scalar(
        QStringLiteral("SELECT aks FROM `%1` WHERE `%2` = ?").arg(tableOf(kind), keyOf(kind)), {recordId});
    // Tests isValid, not isNull: a null value that still has a type counts as stored and gives
    // empty text, and an invalid one falls back to what the window loaded.
    const QString aks = stored.isValid() ? stored.toString() : files.stored();
    return {AttachedFolder::local(aks, root)};
}

int progressPercent(qint64 done, qint64 total)
{
    if (total <= 0)
        return 0;
    // Multiplied before dividing to keep the fraction in the remainder. For 1 of 200, q is 0 with
    // a tie and stays 0; for 3 of 200, q is 1 with a tie and becomes 2.
    const qint64 numerator = done * 100;
    qint64 q = numerator / total;
    const qint64 r = numerator % total;
    if (2 * r > total || (2 * r == total && q % 2 != 0))
        ++q;
    return int(q);
}

void removeLeftWaiting()
{
    AttachedFolder::removeLeftWaiting(AttachedFolder::root());
}

void open(const QString& aks, QWidget* parent)
{
    const QString folder = AttachedFolder::local(aks, AttachedFolder::root());
    // The empty test is needed because QDir of an empty path means the current directory, which
    // exists.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        Messages::information(Texts::noPictures, parent);
        return;
    }
    if (!Shell::openPath(folder))
        Messages::information(Texts::whereTheyAre.arg(isolateLeftToRight(QDir::toNativeSeparators(folder))),
                              parent);
}

} // namespace vrn::AttachmentFolders
