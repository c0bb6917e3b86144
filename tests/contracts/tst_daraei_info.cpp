// The taxpayer window: defaults, saving and reading back, the checks, the lists' captions and the
// office change over the template's sample code tables.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include "common/AppState.h"
#include "common/WaitForm.h"
#include "contracts/Daraei_info.h"
#include "contracts/TaxOfficeFile.h"
#include "data/SettingsStore.h"
#include "contracts/WorkingFolder.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::TestDatabase;
using test::WorkingFolder;

namespace {

namespace Text {
// QCOMPARE compares these texts whole, so a change of one space or punctuation mark in the window
// needs the same change here.
const QString caption = QStringLiteral("اطلاعات مودی");
const QString natural = QStringLiteral("حقیقی");
const QString legal = QStringLiteral("حقوقی غیر دولتی");
const QString government = QStringLiteral("حقوقی دولتی سازمان ها و وزارت خانه ها");
const QString iranian = QStringLiteral("ایرانی");
const QString foreign = QStringLiteral("خارجی");
const QString hasUser = QStringLiteral("نام کاربری دارم");
const QString hasTracking = QStringLiteral("کد رهگیری دارم");
const QString notRegistered = QStringLiteral("ثبت نام کد اقتصادی نکرده ام");
const QString label1 = QStringLiteral("نام بنگاه اقتصادی (مغازه)");
// Differs from label1 only in the missing space before the bracket. The window opens with label1,
// and this form appears once the natural person is chosen in the list, so the two must not be
// merged.
const QString label1Natural = QStringLiteral("نام بنگاه اقتصادی(مغازه)");
const QString label1Legal = QStringLiteral("نام شخص حقوقی(شرکت)");
const QString label2 = QStringLiteral("نام و نام خانوادگی مودی اصلی");
const QString label2Legal = QStringLiteral("نام و نام خانوادگی مدیر عامل");
const QString label3 = QStringLiteral("شماره شناسنامه");
const QString label3Legal = QStringLiteral("شماره ثبت");
const QString label4 = QStringLiteral("کد ملی");
const QString label4Foreign = QStringLiteral("شماره اختصاصی شخص خارجی");
const QString label14 = QStringLiteral("نام کاربری");
// Expected both for a tracking code and for a person who has not registered. Only the choice of a
// user name brings back label14.
const QString label14Tracking = QStringLiteral("کد رهگیری");
// This and the next two are the placeholders of the three code labels. They stay visible to the
// tests when the template script cannot run and no code replaces them.
const QString codEdare = QStringLiteral("کد اداره");
const QString codOstan = QStringLiteral("کد استان");
const QString codShahr = QStringLiteral("کد شهر");
const QString wait = QStringLiteral("لطفا چند لحظه صبر کنید");
const QString templateFailed = QStringLiteral("خطا در برقراری ارتباط با دیتابیس دارایی!");
const QString noBongah = QStringLiteral("نام بنگاه وارد نشده است!");
const QString noMoadi = QStringLiteral("نام مودی وارد نشده است!");
const QString noShenasname = QStringLiteral("شماره شناسنامه وارد نشده است!");
const QString noCodeMeli = QStringLiteral("کد ملی وارد نشده است!");
const QString noMobile = QStringLiteral("تلفن همراه وارد نشده است!");
const QString noAddress = QStringLiteral("آدرس وارد نشده است!");
const QString noBand = QStringLiteral("نوع مشمولیت مالیاتی انتخاب نشده است!");
const QString saved = QStringLiteral("اطلاعات با موفقیت ثبت گردید!");
} // namespace Text

// The sample of the built-in template.
namespace Sample {
// These names have to match the built-in template letter for letter, because choose() looks them
// up in the lists by their text.
const QString westTehran = QStringLiteral("اداره کل امور مالیاتی غرب تهران");
const QString isfahanOffice = QStringLiteral("اداره کل امور مالیاتی استان اصفهان");
const QString khorasanOffice = QStringLiteral("اداره کل امور مالیاتی استان خراسان رضوی");
const QString tehran = QStringLiteral("تهران");
const QString isfahan = QStringLiteral("اصفهان");
const QString kashan = QStringLiteral("کاشان");
const QString khorasan = QStringLiteral("خراسان رضوی");
const QString neyshabur = QStringLiteral("نیشابور");
const QString mashhad = QStringLiteral("مشهد");
const QString sabzevar = QStringLiteral("سبزوار");
} // namespace Sample

// Object names of the line edits, not captions. defaults() looks up each one and expects it empty
// when no taxpayer row has been saved.
const QStringList editNames = {"name_bongah",
                               "name_moadi",
                               "shenasname",
                               "code_meli",
                               "mobile",
                               "address",
                               "code_posti",
                               "tell",
                               "code_eghtesadi_pishin",
                               "code_eghtesadi_jadid",
                               "user"};

TDatabase& db()
{
    return TDatabase::instance();
}

// Finds a control anywhere below the window by class and object name, so renaming a control in the
// window breaks the tests at run time, not at build time.
template <typename T> T* child(QWidget& w, const QString& name)
{
    T* c = w.findChild<T*>(name);
    // qFatal ends the whole run here. QVERIFY is no choice because it returns without a value, and
    // callers use the pointer without testing it for null.
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

QComboBox* list(QWidget& w, const QString& name)
{
    return child<QComboBox>(w, name);
}

QString caption(QWidget& w, const QString& name)
{
    return child<QLabel>(w, name)->text();
}

// Chooses an item as the user would, so that the list's handler runs.
void choose(QWidget& w, const QString& name, const QString& text)
{
    QComboBox* c = list(w, name);
    // findText gives -1 for an absent text. The check below stops the helper then, before
    // setCurrentIndex(-1) could clear the selection.
    const int i = c->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    // The index is set before the signal, so the handler already finds the new choice in the list.
    // Qt emits activated only for user action, not for setCurrentIndex, hence the emit by hand. It
    // also runs the handler when the item was already the current one.
    c->setCurrentIndex(i);
    emit c->activated(i);
}

QStringList items(QComboBox* c)
{
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // content.
    QStringList texts;
    for (int i = 0; i < c->count(); ++i)
        texts << c->itemText(i);
    return texts;
}

// Fills just the six fields that saving insists on. The clause buttons are left alone, so a
// natural person still needs band_a or band_b before the save goes through.
void fillRequired(QWidget& w)
{
    child<QLineEdit>(w, "name_bongah")->setText(QStringLiteral("بنگاه نمونه"));
    child<QLineEdit>(w, "name_moadi")->setText(QStringLiteral("علی رضایی"));
    child<QLineEdit>(w, "shenasname")->setText(QStringLiteral("1234"));
    child<QLineEdit>(w, "code_meli")->setText(QStringLiteral("0012345678"));
    child<QLineEdit>(w, "mobile")->setText(QStringLiteral("09121234567"));
    child<QLineEdit>(w, "address")->setText(QStringLiteral("تهران، خیابان نمونه"));
}

int count(const QString& sql)
{
    return db().scalar(sql).toInt();
}

// The taxpayer columns of the newest settings row, and its stamps.
QSqlRecord lastRow()
{
    // Saving adds rows and does not update old ones, so the highest id is the latest save.
    QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM setting ORDER BY id_Setting DESC LIMIT 1"));
    // A query stands before its first row after exec. Without this step the record would have the
    // column names but no values.
    q.next();
    return q.record();
}

// Notes the text of the wait window that stands while a message is shown.
class WaitWatcher : public MessageRecorder
{
public:
    // Gets one entry for each visible wait window at each message. It belongs to this class, so
    // the recorder's own clear() leaves it as it is.
    QStringList waitTexts;
    QMessageBox::StandardButton show(MessageIcon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons, QWidget* parent) override
    {
        // The look happens inside the message call, the one moment when the wait window and the
        // message exist together. Hidden top-level widgets are listed too, hence the test for
        // visibility.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TF_WaitForm*>(w) && w->isVisible())
                waitTexts << w->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        // The base class still records the message and supplies the answer, so texts() and shown()
        // work as with a plain MessageRecorder.
        return MessageRecorder::show(icon, text, buttons, parent);
    }
};

} // namespace

class DaraeiInfoTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this slot by its name once, before the test functions, so the user name holds
    // for all of them.
    void initTestCase() { appState().username = QStringLiteral("1"); }

    void defaults()
    {
        // Database first, recorder second, window last: locals are destroyed in reverse, so the
        // window goes while the other two still stand. The recorder must also exist before show(),
        // which can already raise messages.
        TestDatabase t;
        MessageRecorder messages;
        // A settings row of other keys is no taxpayer row.
        SettingsStore().append({{QStringLiteral("name_daftar"), QStringLiteral("دفتر")}},
                               QStringLiteral("1"));
        TF_Daraei_info w;
        w.show();
        // True means that the show step ran to its end. templateFailures() has the opposite case.
        QVERIFY(w.ready());
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(w.windowTitle(), Text::caption);
        QCOMPARE(list(w, "noe_shakhs")->currentText(), Text::natural);
        // The extra parentheses keep the commas of the braced list from being read as further
        // arguments of the macro. A list of one item needs none.
        QCOMPARE(items(list(w, "noe_shakhs")), (QStringList{Text::natural, Text::legal, Text::government}));
        QCOMPARE(list(w, "tabeiyat")->currentText(), Text::iranian);
        QCOMPARE(items(list(w, "vaziyat_sabtename")),
                 (QStringList{Text::hasUser, Text::hasTracking, Text::notRegistered}));
        QCOMPARE(list(w, "vaziyat_sabtename")->currentIndex(), 0);
        QCOMPARE(list(w, "edare")->count(), 4);
        QCOMPARE(list(w, "edare")->currentText(), Sample::westTehran);
        QCOMPARE(items(list(w, "ostan")), QStringList{Sample::tehran});
        // The city right after the province's own row; Tehran's last row of that name gives the code.
        QCOMPARE(list(w, "shahr")->currentText(), Sample::tehran);
        // The code labels follow the selected office, province and city: here 11, 1 and 101 for
        // the West Tehran office.
        QCOMPARE(caption(w, "Label_cod_edare"), QStringLiteral("11"));
        QCOMPARE(caption(w, "Label_cod_ostan"), QStringLiteral("1"));
        QCOMPARE(caption(w, "Label_cod_shahr"), QStringLiteral("101"));
        for (const QString& name : editNames)
            QVERIFY2(child<QLineEdit>(w, name)->text().isEmpty(), qPrintable(name));
        // The user cannot type into this field, which is why roundTrip() expects its column to be
        // null after a save.
        QVERIFY(!child<QLineEdit>(w, "code_eghtesadi_jadid")->isEnabled());
        // No clause is preselected, so a natural person has to choose one. checksInOrder() relies
        // on this for its last message.
        QVERIFY(!child<QRadioButton>(w, "band_a")->isChecked());
        QVERIFY(!child<QRadioButton>(w, "band_b")->isChecked());
        // isHidden() tells whether the label itself was hidden, whatever the state of its parent.
        // Its text is still kept up to date and can be read.
        QVERIFY(child<QLabel>(w, "Label_cod_shahr")->isHidden());
        QCOMPARE(caption(w, "Label1"), Text::label1);
    }

    void roundTrip()
    {
        TestDatabase t;
        MessageRecorder messages;
        {
            // The inner block destroys the first window before the second opens, so what the
            // second shows can only come from the stored row.
            TF_Daraei_info w;
            w.show();
            fillRequired(w);
            child<QLineEdit>(w, "code_posti")->setText(QStringLiteral("1234567890"));
            child<QLineEdit>(w, "tell")->setText(QStringLiteral("02112345678"));
            child<QLineEdit>(w, "code_eghtesadi_pishin")->setText(QStringLiteral("411111111111"));
            child<QLineEdit>(w, "user")->setText(QStringLiteral("office_user"));
            choose(w, "tabeiyat", Text::foreign);
            choose(w, "vaziyat_sabtename", Text::hasTracking);
            // The office comes before the city because an office change refills the city list and
            // selects a city itself. Here it selects Kashan with code 201, and the next line moves
            // to Isfahan with code 202, the value expected in the row below.
            choose(w, "edare", Sample::isfahanOffice);
            choose(w, "shahr", Sample::isfahan);
            child<QRadioButton>(w, "band_b")->setChecked(true);
            child<QPushButton>(w, "BitBtn4")->click();
            QCOMPARE(messages.texts(), QStringList{Text::saved});
            // A successful save closes the window. After a failed check it stays open, as
            // checksInOrder() shows.
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 1);
        const QSqlRecord row = lastRow();
        QCOMPARE(row.value("daraei_edare").toString(), Sample::isfahanOffice);
        QCOMPARE(row.value("daraei_shahr_cod").toString(), QStringLiteral("202"));
        // The clause is stored as a number: band_b was checked above, so the column holds 2.
        QCOMPARE(row.value("daraei_band").toString(), QStringLiteral("2"));
        // No stamps, no empty optional field, and no log line.
        for (const char* column : {"setting_date", "setting_time", "user_name", "log",
                                   "daraei_code_eghtesadi_jadid", "name_daftar"})
            QVERIFY2(row.isNull(column), column);
        QCOMPARE(count("SELECT COUNT(*) FROM user_log"), 0);

        // Drops the message of the save, so that the check below speaks only of the reopening.
        messages.clear();
        TF_Daraei_info again;
        again.show();
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(child<QLineEdit>(again, "name_bongah")->text(), QStringLiteral("بنگاه نمونه"));
        QCOMPARE(child<QLineEdit>(again, "code_posti")->text(), QStringLiteral("1234567890"));
        QCOMPARE(child<QLineEdit>(again, "user")->text(), QStringLiteral("office_user"));
        QCOMPARE(list(again, "tabeiyat")->currentText(), Text::foreign);
        QCOMPARE(list(again, "vaziyat_sabtename")->currentText(), Text::hasTracking);
        QCOMPARE(list(again, "edare")->currentText(), Sample::isfahanOffice);
        // The test never chose the province. It came with the office and was saved with it.
        QCOMPARE(list(again, "ostan")->currentText(), Sample::isfahan);
        QCOMPARE(list(again, "shahr")->currentText(), Sample::isfahan);
        QCOMPARE(caption(again, "Label_cod_edare"), QStringLiteral("21"));
        QCOMPARE(caption(again, "Label_cod_ostan"), QStringLiteral("2"));
        QCOMPARE(caption(again, "Label_cod_shahr"), QStringLiteral("202"));
        QVERIFY(child<QRadioButton>(again, "band_b")->isChecked());
        // Setting the lists in code leaves the captions as designed.
        QCOMPARE(caption(again, "Label4"), Text::label4);
    }

    void laterRowWins()
    {
        TestDatabase t;
        MessageRecorder messages;
        // The first pass saves a postal code, the name meaning first and band_b. The second saves
        // an empty postal code, the name meaning second and band_a. The two rows thus differ in
        // each value checked at the end.
        for (const QString& postCode : {QStringLiteral("1111111111"), QString()}) {
            TF_Daraei_info w;
            w.show();
            fillRequired(w);
            // Has to follow fillRequired(), which writes the same name in both passes.
            child<QLineEdit>(w, "name_moadi")
                ->setText(postCode.isEmpty() ? QStringLiteral("دوم") : QStringLiteral("اول"));
            // The second window opens with the first row loaded, so the empty text really clears
            // 1111111111.
            child<QLineEdit>(w, "code_posti")->setText(postCode);
            child<QRadioButton>(w, postCode.isEmpty() ? "band_a" : "band_b")->setChecked(true);
            child<QPushButton>(w, "BitBtn4")->click();
        }
        // Rows of other keys after them do not count.
        SettingsStore().append({{QStringLiteral("name_daftar"), QStringLiteral("دفتر")}},
                               QStringLiteral("1"));
        // Two saves leave two rows. The person type column tells them from the row appended above,
        // which does not set it.
        QCOMPARE(count("SELECT COUNT(*) FROM setting WHERE daraei_noe_shakhs IS NOT NULL"), 2);
        TF_Daraei_info w;
        w.show();
        QCOMPARE(child<QLineEdit>(w, "name_moadi")->text(), QStringLiteral("دوم"));
        // The newest taxpayer row is taken as a whole. If single columns fell back to older rows,
        // 1111111111 would show up again here.
        QCOMPARE(child<QLineEdit>(w, "code_posti")->text(), QString());
        QVERIFY(child<QRadioButton>(w, "band_a")->isChecked());
        QVERIFY(!child<QRadioButton>(w, "band_b")->isChecked());
    }

    void checksInOrder()
    {
        TestDatabase t;
        MessageRecorder messages;
        // The order of this list is part of the test: it is the order in which the window makes
        // its checks.
        const QList<std::pair<const char*, QString>> fields = {
            {"name_bongah", Text::noBongah},    {"name_moadi", Text::noMoadi},
            {"shenasname", Text::noShenasname}, {"code_meli", Text::noCodeMeli},
            {"mobile", Text::noMobile},         {"address", Text::noAddress}};
        TF_Daraei_info w;
        w.show();
        // Each check in turn: everything before it filled, the rest empty.
        for (const auto& [name, message] : fields) {
            messages.clear();
            child<QPushButton>(w, "BitBtn4")->click();
            // One click gives exactly one message, since the save stops at the first empty field.
            // With name_bongah filled, for instance, the next click complains about name_moadi.
            QCOMPARE(messages.texts(), QStringList{message});
            // A single letter is enough to pass, even for the number fields: the checks ask only
            // whether something was entered.
            child<QLineEdit>(w, name)->setText(QStringLiteral("x"));
        }
        messages.clear();
        child<QPushButton>(w, "BitBtn4")->click();
        // All six fields are filled now and the person type is still the natural person, so only
        // the missing clause stops the save.
        QCOMPARE(messages.texts(), QStringList{Text::noBand});
        QVERIFY(w.isVisible());
        // None of the seven refused clicks wrote a row.
        QCOMPARE(count("SELECT COUNT(*) FROM setting"), 0);
    }

    void legalPersonSaves()
    {
        TestDatabase t;
        MessageRecorder messages;
        {
            TF_Daraei_info w;
            w.show();
            fillRequired(w);
            // A clause chosen before the buttons are hidden is not stored either.
            child<QRadioButton>(w, "band_a")->setChecked(true);
            // The clause applies to natural persons only. This choice hides both buttons and lifts
            // the check for a clause, though band_a stays filled in from before.
            choose(w, "noe_shakhs", Text::government);
            QVERIFY(child<QRadioButton>(w, "band_a")->isHidden());
            QVERIFY(child<QRadioButton>(w, "band_b")->isHidden());
            child<QPushButton>(w, "BitBtn4")->click();
            QCOMPARE(messages.texts(), QStringList{Text::saved});
        }
        QCOMPARE(lastRow().value("daraei_noe_shakhs").toString(), Text::government);
        // Null although band_a had been checked: the person type decides whether the clause is
        // stored, not the state of the button.
        QVERIFY(lastRow().isNull("daraei_band"));

        // Without any clause chosen.
        messages.clear();
        {
            TF_Daraei_info w;
            w.show();
            // The new window starts from the row just saved, so the list already stands on the
            // government choice before the other legal type is picked.
            QCOMPARE(list(w, "noe_shakhs")->currentText(), Text::government);
            QVERIFY(!child<QRadioButton>(w, "band_a")->isChecked());
            choose(w, "noe_shakhs", Text::legal);
            child<QPushButton>(w, "BitBtn4")->click();
            QCOMPARE(messages.texts(), QStringList{Text::saved});
        }
        // Both rows count here, the one with a clause chosen and then hidden and the one without
        // any.
        QCOMPARE(count("SELECT COUNT(*) FROM setting WHERE daraei_band IS NULL"), 2);
    }

    void captionsFollowTheLists()
    {
        TestDatabase t;
        MessageRecorder messages;
        TF_Daraei_info w;
        w.show();
        // One choice in one list and the caption that one label must show afterwards.
        struct Step
        {
            const char* list;
            QString choice;
            const char* label;
            QString caption;
        };
        // The steps run on the same window and build on each other. The legal captions come before
        // the natural ones so that the return is tested as a real change. Label14 likewise goes to
        // the tracking text, back to the user name and to the tracking text again.
        const QList<Step> steps = {
            {"noe_shakhs", Text::legal, "Label1", Text::label1Legal},
            {"noe_shakhs", Text::legal, "Label2", Text::label2Legal},
            {"noe_shakhs", Text::legal, "Label3", Text::label3Legal},
            {"noe_shakhs", Text::natural, "Label1", Text::label1Natural},
            {"noe_shakhs", Text::natural, "Label2", Text::label2},
            {"noe_shakhs", Text::natural, "Label3", Text::label3},
            {"tabeiyat", Text::foreign, "Label4", Text::label4Foreign},
            {"tabeiyat", Text::iranian, "Label4", Text::label4},
            {"vaziyat_sabtename", Text::notRegistered, "Label14", Text::label14Tracking},
            {"vaziyat_sabtename", Text::hasUser, "Label14", Text::label14},
            {"vaziyat_sabtename", Text::hasTracking, "Label14", Text::label14Tracking},
        };
        for (const Step& s : steps) {
            // A choice repeated for the next label runs the handler again, and the captions must
            // come out the same.
            choose(w, s.list, s.choice);
            QCOMPARE(caption(w, s.label), s.caption);
        }
        choose(w, "noe_shakhs", Text::natural);
        // The legal steps above hid the clause buttons, so this shows that the natural person
        // brings them back.
        QVERIFY(!child<QRadioButton>(w, "band_a")->isHidden());
    }

    void officeChangeOnTheSample()
    {
        TestDatabase t;
        MessageRecorder messages;
        TF_Daraei_info w;
        w.show();
        // The province whose rows end the table.
        choose(w, "edare", Sample::khorasanOffice);
        QCOMPARE(items(list(w, "ostan")), QStringList{Sample::khorasan});
        QCOMPARE(items(list(w, "shahr")),
                 (QStringList{Sample::sabzevar, Sample::mashhad, Sample::neyshabur}));
        // The selected city need not be the top of the list: Sabzevar stands first, yet the window
        // selects Neyshabur, the third, with code 301.
        QCOMPARE(list(w, "shahr")->currentText(), Sample::neyshabur);
        QCOMPARE(caption(w, "Label_cod_edare"), QStringLiteral("31"));
        QCOMPARE(caption(w, "Label_cod_ostan"), QStringLiteral("3"));
        QCOMPARE(caption(w, "Label_cod_shahr"), QStringLiteral("301"));
        // A change of city alone has to replace the city code too, from 301 to 303.
        choose(w, "shahr", Sample::sabzevar);
        QCOMPARE(caption(w, "Label_cod_shahr"), QStringLiteral("303"));

        // A second change on the same window shows that nothing of the previous office stays
        // behind: the province code goes from 3 to 2 and the city code from 303 to 201.
        choose(w, "edare", Sample::isfahanOffice);
        QCOMPARE(list(w, "shahr")->currentText(), Sample::kashan);
        QCOMPARE(caption(w, "Label_cod_shahr"), QStringLiteral("201"));
        QCOMPARE(caption(w, "Label_cod_ostan"), QStringLiteral("2"));
        QVERIFY(messages.texts().isEmpty());
    }

    void savedOfficeTheTemplateLacks()
    {
        TestDatabase t;
        MessageRecorder messages;
        // The row is written through the store because the window offers only the offices of the
        // template. It goes in without stamps, like the rows the window saves itself.
        SettingsStore().append({{QStringLiteral("daraei_noe_shakhs"), Text::natural},
                                {QStringLiteral("daraei_edare"), QStringLiteral("اداره قدیمی")},
                                {QStringLiteral("daraei_ostan"), QStringLiteral("استان قدیمی")},
                                {QStringLiteral("daraei_shahr"), QStringLiteral("شهر قدیمی")},
                                {QStringLiteral("daraei_edare_cod"), QStringLiteral("77")},
                                {QStringLiteral("daraei_ostan_cod"), QStringLiteral("7")},
                                {QStringLiteral("daraei_shahr_cod"), QStringLiteral("707")}},
                               SettingsStore::Stamps::Without);
        TF_Daraei_info w;
        w.show();
        // An index of -1 means no selection. The saved names are neither added to the lists nor
        // replaced by the first office of the template.
        QCOMPARE(list(w, "edare")->currentIndex(), -1);
        QCOMPARE(list(w, "ostan")->currentIndex(), -1);
        QCOMPARE(list(w, "shahr")->currentIndex(), -1);
        // The codes come from the saved row and not from the lists, so 77, 7 and 707 are kept even
        // though no item matches them.
        QCOMPARE(caption(w, "Label_cod_edare"), QStringLiteral("77"));
        QCOMPARE(caption(w, "Label_cod_ostan"), QStringLiteral("7"));
        QCOMPARE(caption(w, "Label_cod_shahr"), QStringLiteral("707"));
    }

    void templateFailures()
    {
        TestDatabase t;
        WaitWatcher messages;
        // Holds the template script that the windows below load, so writeTemplate() has to run
        // before show().
        WorkingFolder folder;
        // A script that cannot run: the window opens empty, the codes keep their placeholders.
        folder.writeTemplate("CREATE TABLE broken (");
        {
            TF_Daraei_info w;
            w.show();
            QCOMPARE(messages.texts(), QStringList{Text::templateFailed});
            // The wait window was still up when the error was shown, and there was only one of
            // them.
            QCOMPARE(messages.waitTexts, QStringList{Text::wait});
            // A script that cannot run is reported, but the show step still finishes. The second
            // half of the test has the harder failure.
            QVERIFY(w.ready());
            QCOMPARE(list(w, "edare")->count(), 0);
            QCOMPARE(list(w, "shahr")->count(), 0);
            QCOMPARE(caption(w, "Label_cod_edare"), Text::codEdare);
            QCOMPARE(caption(w, "Label_cod_ostan"), Text::codOstan);
            QCOMPARE(caption(w, "Label_cod_shahr"), Text::codShahr);
        }
        // A template without its code tables: the show step stops with the error.
        messages.clear();
        // This script does run and creates EdareKol, so the failure comes later, when the window
        // reads a table that is not there. The message therefore names Zone1 and is not the
        // general templateFailed text.
        folder.writeTemplate(
            "CREATE TABLE EdareKol (EdareKolCode INTEGER, EdareKolName TEXT, OstanCode INTEGER);");
        TF_Daraei_info w;
        w.show();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().constFirst().icon, MessageIcon::Error);
        QVERIFY(messages.texts().constFirst().contains(QStringLiteral("Zone1")));
        // The show step broke off before its end. The loop below also sees hidden windows, so it
        // passes only when the wait window has been destroyed, not merely hidden.
        QVERIFY(!w.ready());
        // The wait window is gone once the show step stopped.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TF_WaitForm*>(top));
    }

    void escCloses()
    {
        TestDatabase t;
        MessageRecorder messages;
        TF_Daraei_info w;
        w.show();
        QApplication::setActiveWindow(&w);
        // Activation is asynchronous, and Qt shortcuts work only in the active window. Without the
        // wait the key could arrive too early. A timeout returns false and fails the test here.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        // Leaving with Esc neither asks a question nor runs the checks of the save, even though
        // the required fields are empty.
        QVERIFY(messages.texts().isEmpty());
    }
};

// Supplies main() with an application object, which the widgets need. The include after it is
// required because a class with Q_OBJECT is defined in a .cpp file and not in a header.
QTEST_MAIN(DaraeiInfoTest)
#include "tst_daraei_info.moc"
