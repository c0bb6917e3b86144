// The SMS side's pure rules: numbers found in free text, placeholders, counters, batches and the
// messages chosen for a gateway's errors.
#include <QtTest>

#include "messaging/SmsText.h"

using namespace vrn;

// Registered with its full name at global scope, as Qt requires, so that a GeneralSettings value
// can be a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(vrn::GeneralSettings)

namespace {

// These three tags must match, letter for letter, what SmsText looks for: they feed both the tests
// of unfilled tags and the tests of placeholder replacement.
const QString officeName = QStringLiteral("#نام دفتر#");
const QString officePhone = QStringLiteral("#تلفن دفتر#");
const QString officeAddress = QStringLiteral("#آدرس دفتر#");
// The text put before an error that carries no known status. Both of its lines end in a carriage
// return, so the raw error stands on a third line.
const QString connectionStart =
    QStringLiteral("اشکال در اتصال به وب سرويس") + QLatin1Char('\r') +
    QStringLiteral("امکان عدم اتصال به اينترنت و يا غير فعال بودن وب سرويس وجود دارد") + QLatin1Char('\r');

// Sets just the three fields the placeholders draw on; the rest of the settings keep their default
// values.
GeneralSettings office(const QString& name, const QString& tel, const QString& address)
{
    GeneralSettings s;
    s.name_daftar = name;
    s.tel_daftar = tel;
    s.address_daftar = address;
    return s;
}

} // namespace

// Each test here is a pair of slots: the one ending in _data fills a table, and Qt Test runs its
// partner once per row. The functions under test are static, so the rows share no state and their
// order does not matter.
class TestSmsText : public QObject
{
    Q_OBJECT

private slots:
    // The two expected lists differ in how they treat repeats. extractNumbers gives a number once
    // for the whole text, while collectNumbers merges repeats within a line but keeps a number
    // that comes back on another line.
    void numbersAreFoundInFreeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("collected");
        const QString a = QStringLiteral("09125550187");
        const QString b = QStringLiteral("09365550142");
        QTest::newRow("repeat on one line")
            << QStringLiteral("09125550187، 09125550187") << QStringList{a} << QStringList{a};
        QTest::newRow("two on one line")
            << QStringLiteral("09125550187 09365550142") << QStringList{a, b} << QStringList{a, b};
        QTest::newRow("two lines") << QStringLiteral("09125550187\r\n09365550142") << QStringList{a, b}
                                   << QStringList{a, b};
        // Shows the difference at work: with the first number on lines two and four,
        // extractNumbers gives two entries and collectNumbers three. The empty first line adds
        // nothing to either.
        QTest::newRow("search windows' leading break")
            << QStringLiteral("\r\n09125550187\r\n09365550142\r\n09125550187") << QStringList{a, b}
            << QStringList{a, b, a};
        // This row and the next require the digits to be one unbroken run; neither blanks nor
        // letters are skipped to piece a number together.
        QTest::newRow("spaces inside") << QStringLiteral("0912 555 0187") << QStringList{} << QStringList{};
        QTest::newRow("letters inside") << QStringLiteral("0912abc0187") << QStringList{} << QStringList{};
        // No "09" occurs in this text, so nothing matches. The +98 form is not rewritten into the
        // local form.
        QTest::newRow("international form")
            << QStringLiteral("+989125550187") << QStringList{} << QStringList{};
        QTest::newRow("no leading zero") << QStringLiteral("9125550187") << QStringList{} << QStringList{};
        // Seven digits from "09" on are too few: the numbers that are accepted have eleven.
        QTest::newRow("cut short at the end")
            << QStringLiteral("تلفن 0912555") << QStringList{} << QStringList{};
        // Persian and Arabic-Indic digits are read as digits, and the result is in ASCII, so the
        // same number compares equal however it was typed.
        QTest::newRow("Persian digits") << QStringLiteral("۰۹۱۲۵۵۵۰۱۸۷") << QStringList{a} << QStringList{a};
        QTest::newRow("Arabic-Indic digits")
            << QStringLiteral("٠٩٣٦٥٥٥٠١٤٢") << QStringList{b} << QStringList{b};
        // The two spellings become the same string before repeats are judged: extractNumbers
        // merges them, and collectNumbers keeps both because they stand on different lines.
        QTest::newRow("Persian and ASCII forms of one number")
            << QStringLiteral("09125550187\n۰۹۱۲۵۵۵۰۱۸۷") << QStringList{a} << QStringList{a, a};
        // A number needs no blank around it; here it touches a colon on one side and a hyphen on
        // the other.
        QTest::newRow("inside Persian text")
            << QStringLiteral("آقای رضایی:09125550187-همراه") << QStringList{a} << QStringList{a};
        QTest::newRow("empty") << QString() << QStringList{} << QStringList{};
    }
    void numbersAreFoundInFreeText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, collected);
        QCOMPARE(SmsText::extractNumbers(text), listed);
        QCOMPARE(SmsText::collectNumbers(text), collected);
    }

    // The tags nothing fills, named before a send: any "#…#" of one line but the three office tags.
    void unfilledTagsAreFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tags");
        const QString name = QStringLiteral("#نام شخص#");
        QTest::newRow("a person's name")
            << QStringLiteral("مشتری گرامی ") + name + QStringLiteral(" تولدتان مبارک") << QStringList{name};
        QTest::newRow("the office tags are filled")
            << officeName + QStringLiteral(" ") + officePhone + QStringLiteral("\n") + officeAddress
            << QStringList();
        // The two tags touch, giving "##" in the middle. The office tag has to be taken whole, so
        // that its closing sign is not used as the opening sign of the next one.
        QTest::newRow("beside an office tag")
            << officeName + QStringLiteral("#کد#") << QStringList{QStringLiteral("#کد#")};
        // The result follows the first appearance of each tag, and the second use of the name tag
        // adds no entry.
        QTest::newRow("each once, in order")
            << name + QStringLiteral(" #تاریخ# ") + name << QStringList{name, QStringLiteral("#تاریخ#")};
        QTest::newRow("a lone sign") << QStringLiteral("a&b#c+d%e=f g?h/i") << QStringList();
        QTest::newRow("across a line break") << QStringLiteral("#نام\nشخص#") << QStringList();
        // A blank right after the opening sign or right before the closing one means the signs do
        // not form a tag. This keeps ordinary uses of "#" in a message from being reported.
        QTest::newRow("blank first") << QStringLiteral("# 5 #") << QStringList();
        QTest::newRow("blank last") << QStringLiteral("#5 #") << QStringList();
        // The sign of "#12" pairs with the next one only across text that ends in a blank, so it
        // is refused. That next sign must stay free to open the real tag, or the name would be
        // missed.
        QTest::newRow("a lone sign before a tag")
            << QStringLiteral("کد #12 برای ") + name << QStringList{name};
        // The text between the two signs is "5 و " and ends in a blank, so this is no tag either.
        QTest::newRow("numbered signs") << QStringLiteral("#5 و #6") << QStringList();
        // The length limit counts the characters between the signs: thirty still make a tag, and
        // thirty-one in the next row do not.
        QTest::newRow("thirty characters")
            << QStringLiteral("#%1#").arg(QString(30, QLatin1Char('x')))
            << QStringList{QStringLiteral("#%1#").arg(QString(30, QLatin1Char('x')))};
        QTest::newRow("thirty-one characters")
            << QStringLiteral("#%1#").arg(QString(31, QLatin1Char('x'))) << QStringList();
    }
    void unfilledTagsAreFound()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tags);
        QCOMPARE(SmsText::unfilledTags(text), tags);
    }

    // A part holds 70 letters, and a part begun counts as a whole one: 70 gives 1, 71 gives 2, 140
    // gives 2 and 141 gives 3. Latin text follows the same limit as Persian, and an empty text has
    // no parts.
    void lettersAndParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("letters");
        QTest::addColumn<int>("parts");
        QTest::newRow("empty") << QString() << 0 << 0;
        QTest::newRow("one") << QStringLiteral("س") << 1 << 1;
        QTest::newRow("70") << QString(70, QChar(0x0633)) << 70 << 1;
        QTest::newRow("71") << QString(71, QChar(0x0633)) << 71 << 2;
        QTest::newRow("140") << QString(140, QLatin1Char('a')) << 140 << 2;
        QTest::newRow("141") << QString(141, QLatin1Char('a')) << 141 << 3;
        // A line break counts as two letters whether it is stored as LF or CR LF, so "a", the
        // break and "b" make 1 + 2 + 1 = 4 in both rows.
        QTest::newRow("LF counts two") << QStringLiteral("a\nb") << 4 << 1;
        QTest::newRow("CR LF counts two") << QStringLiteral("a\r\nb") << 4 << 1;
        // The break can tip a message into another part: 69 + 2 = 71 letters, hence two parts,
        // although the string holds 70 characters.
        QTest::newRow("69 and a break") << QString(69, QLatin1Char('a')) + QLatin1Char('\n') << 71 << 2;
    }
    void lettersAndParts()
    {
        QFETCH(QString, text);
        QFETCH(int, letters);
        QFETCH(int, parts);
        QCOMPARE(SmsText::letterCount(text), letters);
        // partCount takes the count and not the text, so it must be given letterCount's result;
        // the plain string length would miss the doubled line breaks.
        QCOMPARE(SmsText::partCount(SmsText::letterCount(text)), parts);
    }

    void placeholdersAreReplacedOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<GeneralSettings>("settings");
        QTest::addColumn<QString>("expected");
        const GeneralSettings plain = office(QStringLiteral("املاک نمونه"), QStringLiteral("021-5555"),
                                             QStringLiteral("تهران، خیابان یکم"));
        QTest::newRow("twice") << officeName + QStringLiteral(" و ") + officeName << plain
                               << QStringLiteral("املاک نمونه و املاک نمونه");
        QTest::newRow("all three") << QStringLiteral("تلفن: ") + officePhone + QStringLiteral("\r\nآدرس: ") +
                                          officeAddress + QLatin1Char(' ') + officeName
                                   << plain
                                   << QStringLiteral("تلفن: 021-5555\r\nآدرس: تهران، خیابان یکم املاک نمونه");
        QTest::newRow("side by side")
            << officeName + officePhone << plain << QStringLiteral("املاک نمونه021-5555");
        // A tag that is not one of the office's passes through unchanged, which leaves it there
        // for unfilledTags to report.
        QTest::newRow("other tags stay")
            << QStringLiteral("آقای #نام شخص#") << plain << QStringLiteral("آقای #نام شخص#");
        // The inserted values contain tags themselves, and these must come out as they are.
        // Replacing one tag after another over the whole text would expand them again, and the
        // address "x" would turn up in the result.
        QTest::newRow("a value holding a placeholder")
            << officeName + officePhone
            << office(QStringLiteral("دفتر ") + officeName, officeAddress + officePhone, QStringLiteral("x"))
            << QStringLiteral("دفتر ") + officeName + officeAddress + officePhone;
        // Without its closing sign the tag is not recognised, and the text stays as typed.
        QTest::newRow("cut placeholder")
            << QStringLiteral("#نام دفتر") << plain << QStringLiteral("#نام دفتر");
    }
    void placeholdersAreReplacedOnce()
    {
        QFETCH(QString, text);
        QFETCH(GeneralSettings, settings);
        QFETCH(QString, expected);
        QCOMPARE(SmsText::replacePlaceholders(text, settings), expected);
    }

    void batchesOfFifty_data()
    {
        QTest::addColumn<int>("numbers");
        QTest::addColumn<QList<int>>("sizes");
        // An empty list gives no batches at all, not one empty batch.
        QTest::newRow("none") << 0 << QList<int>{};
        QTest::newRow("50") << 50 << QList<int>{50};
        QTest::newRow("51") << 51 << QList<int>{50, 1};
        QTest::newRow("100") << 100 << QList<int>{50, 50};
        QTest::newRow("120") << 120 << QList<int>{50, 50, 20};
    }
    void batchesOfFifty()
    {
        QFETCH(int, numbers);
        QFETCH(QList<int>, sizes);
        QStringList list;
        // Pads the counter to seven digits, so entries run from 09120000000 upward. All of them
        // differ, which lets the comparison of the joined list notice one lost, doubled or moved.
        for (int i = 0; i < numbers; ++i)
            list << QStringLiteral("0912%1").arg(i, 7, 10, QLatin1Char('0'));
        const QList<QStringList> groups = SmsText::batches(list);
        QList<int> got;
        QStringList joined;
        for (const QStringList& g : groups) {
            got << int(g.size());
            joined << g;
        }
        QCOMPARE(got, sizes);
        QCOMPARE(joined, list); // in order, none lost
    }

    // The message is picked by a status number found somewhere in the error text, so a bare "411"
    // works as well as "HTTP 400 Bad Request".
    void gatewayErrorsChooseTheirMessage_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("message");
        QTest::newRow("400") << "HTTP 400 Bad Request" << QStringLiteral("پارامترها ناقص هستند");
        QTest::newRow("401") << "HTTP 401 Unauthorized"
                             << QStringLiteral("اعتبار کافی نیست") + QLatin1Char('\r') +
                                    QStringLiteral("یا") + QLatin1Char('\r') +
                                    QStringLiteral("کد شناسه وب سرویس نامعتبر است");
        QTest::newRow("403") << "HTTP 403 Forbidden" << QStringLiteral("آدرس IP غیر مجاز");
        QTest::newRow("411") << "411" << QStringLiteral("گیرنده نامعتبر");
        // The limit of 100 named in this message is twice the size of the groups that batches()
        // makes.
        QTest::newRow("413") << "HTTP 413" << QStringLiteral("تعداد گیرندگان بیش از ۱۰۰ شماره است.");
        QTest::newRow("422") << "422" << QStringLiteral("درگاه ارسالی نامعتبر است");
        // The order of the known statuses decides, not the order in the text: 400 is tried before
        // 401 and wins although 401 is written first.
        QTest::newRow("first row wins") << "401 then 400" << QStringLiteral("پارامترها ناقص هستند");
        // An unlisted status is treated like an error without a number: the connection text,
        // followed by the error unchanged.
        QTest::newRow("another status") << "500" << connectionStart + QStringLiteral("500");
        QTest::newRow("no number") << "Connection refused"
                                   << connectionStart + QStringLiteral("Connection refused");
    }
    void gatewayErrorsChooseTheirMessage()
    {
        QFETCH(QString, error);
        QFETCH(QString, message);
        QCOMPARE(SmsText::gatewayErrorMessage(error), message);
    }
};

// No application object is created, so tests added here must not need widgets or an event loop.
QTEST_APPLESS_MAIN(TestSmsText)
#include "tst_sms_text.moc"
