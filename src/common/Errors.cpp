#include "common/Errors.h"

#include <QDir>
#include <QFileInfo>

#include "common/TextBoxLabels.h"
#include "common/WindowHabits.h"

namespace vrn {
namespace {

namespace Texts {
// Our own: a text longer than its column.
const QString tooLong = QStringLiteral("متن «%1» بیش از گنجایش آن است (%2 بایت، حداکثر %3 بایت).\n"
                                       "لطفا آن را کوتاه کنید؛ چیزی ذخیره نشد.");
// Our own: a save that met another workstation's save of the same record.
const QString changedElsewhere =
    QStringLiteral("ایستگاه دیگری این اطلاعات را پس از باز شدن این پنجره تغییر داده است و تغییرات شما "
                   "ذخیره نشد.\nآیا مایلید اطلاعات ذخیره شده بارگذاری شود؟ (با پاسخ خیر، آنچه وارد کرده اید "
                   "در پنجره می ماند.)");
// Our own: a file not written whole.
const QString fileNotWritten = QStringLiteral("فایل %1 نوشته نشد: پوشه آن نوشتنی نیست یا جای خالی ندارد. "
                                              "فایلی ساخته یا عوض نشد.");
// Our own: a file whose folder has gone (removed after it was chosen).
const QString folderMissing = QStringLiteral("پوشه %1 وجود ندارد و فایل %2 نوشته نشد.");

} // namespace Texts

QString shownPath(const QString& path)
{
    return isolateLeftToRight(QDir::toNativeSeparators(path));
}

QString notWrittenText(const QString& path)
{
    const QFileInfo file(path);
    if (!file.absoluteDir().exists())
        return Texts::folderMissing.arg(shownPath(file.absolutePath()), shownPath(file.absoluteFilePath()));
    return Texts::fileNotWritten.arg(shownPath(file.absoluteFilePath()));
}

} // namespace

FileNotWritten::FileNotWritten(const QString& path) : Error(notWrittenText(path)) {}

TextTooLong::TextTooLong(const QString& table, const QString& column, qint64 bytes, qint64 capacity)
    : DbError(Texts::tooLong.arg(textBoxLabel(table, column)).arg(bytes).arg(capacity)), m_table(table),
      m_column(column), m_bytes(bytes), m_capacity(capacity)
{
}

ChangedElsewhere::ChangedElsewhere() : Error(Texts::changedElsewhere) {}

bool upgradeMends(const std::exception& e)
{
    if (dynamic_cast<const SchemaError*>(&e))
        return true;
    const auto* db = dynamic_cast<const DbError*>(&e);
    // The server's "no such table" and "unknown column".
    return db && (db->code() == QLatin1String("1146") || db->code() == QLatin1String("1054"));
}

SchemaError::SchemaError(const QString& table, const QString& column)
    : DbError(QStringLiteral("Table '%1' has no column '%2'").arg(table, column)), m_table(table),
      m_column(column)
{
}

} // namespace vrn
