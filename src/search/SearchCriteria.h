// The advanced search's criteria as the criteria window holds them, and how the searches read
// criteria and stored values as numbers.
#pragma once

#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vrn {

namespace CriteriaWords {
inline const QString any = QStringLiteral("مهم نیست");
inline const QString owners = QStringLiteral("مالکین");
inline const QString applicants = QStringLiteral("متقاضیان");
inline const QString both = QStringLiteral("مالکین و متقاضیان");
inline const QString sale = QStringLiteral("فروش");
inline const QString purchase = QStringLiteral("خرید");
inline const QString preSale = QStringLiteral("پیش فروش");
inline const QString prePurchase = QStringLiteral("پیش خرید");
inline const QString rentGroup = QStringLiteral("رهن یا اجاره یا رهن واجاره");
inline const QString mortgage = QStringLiteral("رهن");
inline const QString rent = QStringLiteral("اجاره");
inline const QString mortgageAndRent = QStringLiteral("رهن و اجاره");
inline const QString landOrVilla = QStringLiteral("زمین و ویلا");
inline const QString land = QStringLiteral("زمین");
inline const QString villa = QStringLiteral("ویلا");
inline const QString other = QStringLiteral("سایر");
inline const QString archived = QStringLiteral("آرشیو شده");
inline const QString notArchived = QStringLiteral("آرشیو نشده");
inline const QString underContract = QStringLiteral("قرارداد شده");
inline const QString notUnderContract = QStringLiteral("قرارداد نشده");
inline const QString inHurry = QStringLiteral("عجله دارد");
inline const QString notInHurry = QStringLiteral("عجله ندارد");
// The nine named property types; "سایر" is every other one.
const QStringList& namedTypes();
} // namespace CriteriaWords

// Every control of the criteria window by its object name: lists and edits by their displayed text
// (a list without a selection reads ""), check boxes by their tick. Hidden controls count as well.
struct SearchCriteria
{
    QHash<QString, QString> texts;
    QHash<QString, bool> ticks;
    // Set only by matching, which starts from a record and lets through whatever a record leaves
    // unstated. From a file: the file's value must lie within a request's bounds. From a request:
    // requestVilla is the request's villa kind (null when it states none).
    bool fromFile = false;
    bool fromRequest = false;
    QVariant requestVilla;

    QString text(const QString& control) const { return texts.value(control); }
    bool ticked(const QString& control) const { return ticks.value(control); }
    // A list counts as set when it reads anything but "مهم نیست".
    bool isSet(const QString& control) const { return text(control) != CriteriaWords::any; }
    bool matching() const { return fromFile || fromRequest; }

    // The defaults of a fresh criteria window (no lookup items, so the second lists read "").
    static SearchCriteria defaults(int year, int month, int day);
};

// The runs of digits of a text in order ("0" when none); Persian and Arabic-Indic digits count as
// their ASCII digits.
QStringList ExtractNumbers(const QString& text);

namespace RowTests {

// A price criterion: the edit without ","; nothing when empty. Throws Error when it is no number.
std::optional<qint64> price(const QString& text);
// A size criterion; nothing when empty. Throws Error when it is no number.
std::optional<qint64> size(const QString& text);
// A date criterion as yyyymmdd from its three lists; throws Error when a part is no number.
int date(const QString& year, const QString& month, const QString& day);
// A stored free-text size: its first run of digits (a run above the largest 64-bit number is that
// number); nothing when null.
std::optional<qint64> storedSize(const QVariant& value);

} // namespace RowTests
} // namespace vrn
