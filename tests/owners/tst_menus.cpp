// The owners' deal and property-type menus: the next file number, goodwill for shops only, the deal
// adaptation of the apartment form over the six deals, the unit prices by deal, the registry of the ten
// forms and the record opener's choice of form and deal.
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

#include "common/AppState.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"
#include "data/Database.h"
#include "owners/DealAdaptation.h"
#include "owners/MaForoosh.h"
#include "owners/Malekin.h"
#include "owners/OwnerForm.h"
#include "owners/OwnerForms.h"
#include "owners/OwnerOpener.h"
#include "owners/OwnersWiring.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using test::MessageRecorder;
using test::TestDatabase;

namespace {

namespace Texts {
// Every text here is compared character for character with a label, a window title or a stored
// deal, so a change of spelling or spacing breaks the comparison.
const QString sale = QStringLiteral("فروش");
const QString deposit = QStringLiteral("رهن");
const QString rent = QStringLiteral("اجاره");
const QString depositAndRent = QStringLiteral("رهن و اجاره");
const QString goodwill = QStringLiteral("سرقفلی");
const QString preSale = QStringLiteral("پیش فروش");
const QString apartment = QStringLiteral("آپارتمان");
// Titles are checked with endsWith on this text plus the number. Because the text ends in a space,
// a title ending in 41 does not pass for number 1.
const QString fileNumber = QStringLiteral(" -> فایل شماره ");
const QString total = QStringLiteral("قیمت کل");
const QString perMetre = QStringLiteral("قیمت متری");
const QString depositPrice = QStringLiteral("فیمت رهن");
const QString rentPrice = QStringLiteral("فیمت اجاره");
const QString rentPriceUnits = QStringLiteral("قیمت اجاره");
} // namespace Texts

// Class names are held without their namespace, as the registry lookup and ownerFormClassFor use
// them; only metaObject() adds the "vrn::" in front.
const QString apartmentClass = QStringLiteral("TF_MaFoAparteman");

TDatabase& db()
{
    return TDatabase::instance();
}

// The controls the deal may hide, in a fixed order.
const QStringList priceControls = {"Label34",    "fee_kol",         "Label_fee_kol", "Label33",
                                   "fee_metri",  "Label_fee_metri", "karshenasi",    "Label42",
                                   "sanad_type", "Label43",         "pishraft"};
// The first three belong to the total and the last three to the price per metre. Expected lists
// must keep this order, since shownOf answers in the order of the names it gets.
const QStringList unitPrices = {"Label18", "fee_kol_vahedha",   "Label_fee_kol_vahedha",
                                "Label19", "fee_metri_vahedha", "Label_fee_metri_vahedha"};

// Filters the names down to the controls visible on screen, keeping their order, so that the
// result compares directly with an expected list. isVisible() is true only when the parents are
// shown too, so the form must be open. A name the form does not know counts as hidden, which means
// a misspelt name looks the same as a hidden control.
QStringList shownOf(OwnerForm* form, const QStringList& names)
{
    QStringList shown;
    for (const QString& n : names)
        if (form->control(n) && form->control(n)->isVisible())
            shown << n;
    return shown;
}

} // namespace

// One database serves the whole run, while init and cleanup give each test and each data row an
// empty table, unwired services, no current deal and no open windows. A test must therefore set up
// whatever else it relies on.
class TestMenus : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private slots:
    void initTestCase()
    {
        // The menus' buttons check the menu's right: a clerk holding them all.
        TestDatabase::actAs(QStringLiteral("u1"));
        m_db = std::make_unique<TestDatabase>();
    }
    // The database is released here, while the application object still exists.
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        // DELETE empties the table but leaves its AUTO_INCREMENT counter where earlier tests
        // pushed it. Tests that expect an exact next number have to reset the counter themselves.
        db().exec(QStringLiteral("DELETE FROM malekin"));
        // Drops every wired function, so a test that goes through services() must call
        // wireOwners() first. The tests that call the menu classes directly do without it.
        services() = Services();
        appState().moameleType.clear();
    }
    void cleanup()
    {
        // topLevelWidgets() returns a list of its own, so windows closing during the loop do not
        // disturb it.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // Deferred deletions wait for the event loop, which may not run between two tests. Sending
        // them now, for all receivers, removes the windows that delete themselves on closing
        // before the next test looks for its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void aNewFormNamesTheNextNumber()
    {
        wireOwners();
        // The table is empty here, so the counter really does go back to 1.
        db().exec(QStringLiteral("ALTER TABLE malekin AUTO_INCREMENT = 1"));
        services().openOwnersMenu();
        auto* menu = WindowRegistry::current<TF_Malekin>();
        QVERIFY(menu && menu->isVisible());
        // The first file of an empty table is number 1.
        const auto newTitle = [] {
            // Each call opens a fresh sale form, so the title is worked out again from the table
            // as it stands at that moment.
            return TF_MaForoosh::openFor(Texts::sale)->chooseType(apartmentClass)->windowTitle();
        };
        QVERIFY(newTitle().endsWith(Texts::fileNumber + QStringLiteral("1")));
        // An explicit id moves the counter past itself: after 41 the next file is 42, although the
        // table holds just one row.
        db().insert(QStringLiteral("malekin"), {{QStringLiteral("id_malekin"), 41}});
        QVERIFY(newTitle().endsWith(Texts::fileNumber + QStringLiteral("42")));
        services().openOwnersMenu();
        // Asking for the menu again must bring back the same window, not a second one.
        QCOMPARE(WindowRegistry::current<TF_Malekin>(), menu);

        // Esc closes the menu without a question.
        MessageRecorder messages;
        // The window has to be shown and active before the key is sent, and activation is
        // asynchronous, hence the wait that follows.
        menu->show();
        menu->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(menu));
        QTest::keyClick(menu->findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::Key_Escape);
        QVERIFY(!menu->isVisible());
        // The recorder has been listening since before the menu was shown, so an empty list proves
        // that closing asked nothing.
        QCOMPARE(messages.texts(), QStringList{});
    }

    void goodwillOffersOnlyTheShop()
    {
        auto* menu = TF_Malekin::showMenu();
        // Choosing a deal does three things checked below: it hides this menu, opens the type menu
        // and stores the deal in appState().
        menu->findChild<QPushButton*>(QStringLiteral("BitBtn5"))->click();
        QVERIFY(!menu->isVisible());
        auto* types = WindowRegistry::current<TF_MaForoosh>();
        QVERIFY(types && types->isVisible());
        QCOMPARE(appState().moameleType, Texts::goodwill);
        // Collects the enabled buttons instead of testing one, so a second button left enabled
        // also fails the comparison.
        QStringList enabled;
        for (const OwnerFormType& t : ownerFormTypes())
            if (types->findChild<QPushButton*>(t.menuButton)->isEnabled())
                enabled << t.menuButton;
        QCOMPARE(enabled, QStringList{"BitBtn3"});

        // A second round with sale shows that the limit for goodwill does not stick: every type
        // must be enabled again. The type menu is fetched anew because the earlier pointer may no
        // longer be the current window.
        TF_Malekin::showMenu()->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        types = WindowRegistry::current<TF_MaForoosh>();
        QCOMPARE(appState().moameleType, Texts::sale);
        for (const OwnerFormType& t : ownerFormTypes())
            QVERIFY2(types->findChild<QPushButton*>(t.menuButton)->isEnabled(), qPrintable(t.className));
    }

    // Both menus keep a fixed size, with no maximise box.
    void menusHaveAFixedBorder()
    {
        auto* deals = TF_Malekin::showMenu();
        QList<QWidget*> menus{deals};
        deals->findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        menus << WindowRegistry::current<TF_MaForoosh>();
        for (QWidget* menu : menus) {
            // Choosing a deal hides the deal menu, so it is shown again before its size is read.
            menu->show();
            // Equal minimum and maximum sizes are what keep the user from resizing the window.
            QCOMPARE(menu->minimumSize(), menu->maximumSize());
            QVERIFY(!menu->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        }
    }

    void everyTypeButtonOpensItsForm()
    {
        for (const OwnerFormType& t : ownerFormTypes()) {
            // Reopened for every type, because choosing one hides the menu, as the last check of
            // the loop demands.
            TF_MaForoosh* menu = TF_MaForoosh::openFor(Texts::sale);
            menu->show();
            menu->findChild<QPushButton*>(t.menuButton)->click();
            QWidget* form = WindowRegistry::current(t.className);
            QVERIFY2(form && form->isVisible(), qPrintable(t.className));
            // The registry finds a form by the name it was registered under, while this asks the
            // object itself. A form class without its own Q_OBJECT would answer with its base
            // class's name and fail here.
            QCOMPARE(QString::fromLatin1(form->metaObject()->className()),
                     QStringLiteral("vrn::") + t.className);
            QVERIFY(!menu->isVisible());
        }
    }

    void apartmentFollowsTheDeal_data()
    {
        QTest::addColumn<QString>("deal");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("labels"); // Label34, Label33, Label18, Label19
        QTest::addColumn<QStringList>("shown");
        // The total and the price per metre, in the order of priceControls; the rows build on this
        // list.
        const QStringList both = {"Label34", "fee_kol",   "Label_fee_kol",
                                  "Label33", "fee_metri", "Label_fee_metri"};
        // Sale is the one deal that shows all eleven price controls: these six and the five
        // appended here.
        QTest::newRow("sale") << Texts::sale << QStringLiteral("ورود اطلاعات -> مالکین -> فروش -> آپارتمان")
                              << QStringList{Texts::total, Texts::perMetre, Texts::total, Texts::perMetre}
                              << both + QStringList{"karshenasi", "Label42", "sanad_type", "Label43",
                                                    "pishraft"};
        // Deposit keeps only the total's three controls, and rent in the next row only those of
        // the price per metre. Labels are still expected for the hidden ones, since the texts are
        // set whether or not they show.
        QTest::newRow("deposit") << Texts::deposit
                                 << QStringLiteral("ورود اطلاعات -> مالکین -> رهن-> آپارتمان")
                                 << QStringList{Texts::depositPrice, Texts::perMetre, Texts::depositPrice,
                                                Texts::rentPriceUnits}
                                 << QStringList{"Label34", "fee_kol", "Label_fee_kol"};
        QTest::newRow("rent") << Texts::rent << QStringLiteral("ورود اطلاعات -> مالکین -> اجاره-> آپارتمان")
                              << QStringList{Texts::depositPrice, Texts::rentPrice, Texts::depositPrice,
                                             Texts::rentPriceUnits}
                              << QStringList{"Label33", "fee_metri", "Label_fee_metri"};
        QTest::newRow("deposit and rent")
            << Texts::depositAndRent << QStringLiteral("ورود اطلاعات -> مالکین -> رهن و اجاره -> آپارتمان")
            << QStringList{Texts::depositPrice, Texts::rentPrice, Texts::depositPrice, Texts::rentPriceUnits}
            << both;
        QTest::newRow("goodwill") << Texts::goodwill
                                  << QStringLiteral("ورود اطلاعات -> مالکین -> سرقفلی-> آپارتمان")
                                  << QStringList{Texts::total, Texts::perMetre, Texts::total, Texts::perMetre}
                                  << both;
        QTest::newRow("pre-sale") << Texts::preSale
                                  << QStringLiteral("ورود اطلاعات -> مالکین -> پیش فروش -> آپارتمان")
                                  << QStringList{Texts::total, Texts::perMetre, Texts::total, Texts::perMetre}
                                  << both;
    }
    void apartmentFollowsTheDeal()
    {
        QFETCH(QString, deal);
        QFETCH(QString, caption);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, shown);
        db().insert(QStringLiteral("malekin"), {{QStringLiteral("id_malekin"), 4}});
        // The counter cannot drop below the highest id, so asking for 1 with file 4 present gives
        // 5. Without this the number would carry on from earlier tests, for example from 42.
        db().exec(QStringLiteral("ALTER TABLE malekin AUTO_INCREMENT = 1"));
        OwnerForm* form = TF_MaForoosh::openFor(deal)->chooseType(apartmentClass);
        QCOMPARE(form->windowTitle(), caption + Texts::fileNumber + QStringLiteral("5"));
        QStringList texts;
        for (const char* l : {"Label34", "Label33", "Label18", "Label19"})
            texts << form->text(QString::fromLatin1(l));
        QCOMPARE(texts, labels);
        QCOMPARE(shownOf(form, priceControls), shown);
        // The unit prices stay hidden for every deal until their box is ticked, which
        // unitPricesFollowTheDeal goes on to do.
        QCOMPARE(shownOf(form, unitPrices), QStringList{});
    }

    void unitPricesFollowTheDeal_data()
    {
        QTest::addColumn<QString>("deal");
        QTest::addColumn<QStringList>("shown");
        const QStringList total = {"Label18", "fee_kol_vahedha", "Label_fee_kol_vahedha"};
        const QStringList metre = {"Label19", "fee_metri_vahedha", "Label_fee_metri_vahedha"};
        QTest::newRow("sale") << Texts::sale << total + metre;
        QTest::newRow("deposit") << Texts::deposit << total;
        QTest::newRow("rent") << Texts::rent << metre;
        QTest::newRow("deposit and rent") << Texts::depositAndRent << total + metre;
        // Goodwill and pre-sale have no unit prices, so ticking the box must show nothing.
        QTest::newRow("goodwill") << Texts::goodwill << QStringList{};
        QTest::newRow("pre-sale") << Texts::preSale << QStringList{};
    }
    void unitPricesFollowTheDeal()
    {
        QFETCH(QString, deal);
        QFETCH(QStringList, shown);
        OwnerForm* form = TF_MaForoosh::openFor(deal)->chooseType(apartmentClass);
        form->setText(QStringLiteral("fee_kol_vahedha"), QStringLiteral("5000"));
        form->setChecked(QStringLiteral("kol_vahedha"), true);
        QCOMPARE(shownOf(form, unitPrices), shown);
        // Unticking hides the controls but keeps what was typed: 5000 is still there afterwards,
        // grouped as 5,000.
        form->setChecked(QStringLiteral("kol_vahedha"), false);
        QCOMPARE(shownOf(form, unitPrices), QStringList{});
        QCOMPARE(form->text(QStringLiteral("fee_kol_vahedha")), QStringLiteral("5,000"));
    }

    void saleAndUnknownDealsChangeNothing()
    {
        // The form as built already has the sale layout, so sale needs no changes. An empty or
        // unknown deal gets the same empty answer and leaves that layout alone.
        for (const QString& deal : {Texts::sale, QString(), QStringLiteral("x")}) {
            const DealChanges c = dealChanges(apartmentClass, forms::DealGroup::Apartment, deal);
            QVERIFY(c.caption.isEmpty() && c.labels.isEmpty() && c.hidden.isEmpty());
        }
    }

    void openerChoosesFormAndDeal_data()
    {
        QTest::addColumn<QVariant>("deal");
        QTest::addColumn<QString>("dealAfter");
        QTest::newRow("goodwill apartment") << QVariant(Texts::goodwill) << Texts::goodwill;
        QTest::newRow("no deal keeps the last one") << QVariant() << Texts::rent;
        QTest::newRow("unknown deal keeps the last one") << QVariant(QStringLiteral("x")) << Texts::rent;
    }
    void openerChoosesFormAndDeal()
    {
        QFETCH(QVariant, deal);
        QFETCH(QString, dealAfter);
        // Seeds the last deal with rent, a value other than the empty one init leaves, so that
        // keeping it can be told apart from clearing it.
        appState().moameleType = Texts::rent;
        const qint64 id =
            db().insert(QStringLiteral("malekin"), {{QStringLiteral("melk_type"), Texts::apartment},
                                                    {QStringLiteral("moamele_type"), deal}});
        OwnerForm* form = namayesh_malekin(id);
        QVERIFY(form && form->isVisible());
        QCOMPARE(QString::fromLatin1(form->metaObject()->className()),
                 QStringLiteral("vrn::TF_MaFoAparteman"));
        QCOMPARE(appState().moameleType, dealAfter);
        QVERIFY(form->windowTitle().endsWith(Texts::fileNumber + QString::number(id)));
        // No row ends with sale, so the control must be hidden in all three. This shows that the
        // layout follows the deal that was kept, not only the one stored in the file.
        QCOMPARE(shownOf(form, {"sanad_type"}),
                 dealAfter == Texts::sale ? QStringList{"sanad_type"} : QStringList{});
    }

    void openerWithoutAFileSaysSo()
    {
        MessageRecorder messages;
        // init has emptied the table, so no file 999 can exist. The opener must return null and
        // show exactly one warning.
        QCOMPARE(namayesh_malekin(999), nullptr);
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().first().icon, MessageIcon::Warning);
    }

    void readOnlyViewOfTheOpenedFormOnly()
    {
        const qint64 a =
            db().insert(QStringLiteral("malekin"), {{QStringLiteral("melk_type"), Texts::apartment}});
        // A different property type gives a different form class, so both forms can be open side
        // by side.
        const qint64 b =
            db().insert(QStringLiteral("malekin"), {{QStringLiteral("melk_type"), QStringLiteral("ویلا")}});
        OwnerForm* apartment = namayesh_malekin(a);
        // Only this call asks for the read-only view. The apartment is checked afterwards to prove
        // that the flag did not reach a form already open.
        OwnerForm* villa = namayesh_malekin(b, true);
        QCOMPARE(villa->mode(), forms::FormMode::ReadOnly);
        QCOMPARE(
            shownOf(villa, {"BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8"}),
            QStringList{"BitBtn8"});
        QCOMPARE(apartment->mode(), forms::FormMode::Stored);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // braced list at its commas into further macro arguments.
        QCOMPARE(
            shownOf(apartment, {"BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8"}),
            (QStringList{"BitBtn2", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7"}));
    }

    // The contract window's new-file button: the form of the deal and type, as the two menus open it,
    // titled with the number the new file takes, not one left by another window.
    void newFileForAContract()
    {
        wireOwners();
        db().insert(QStringLiteral("malekin"), {{QStringLiteral("id_malekin"), 41}});
        // The next file takes the number after it (files the earlier tests made and deleted are gone).
        db().exec(QStringLiteral("ALTER TABLE malekin AUTO_INCREMENT = 1"));
        const QString rental = QStringLiteral("رهن و اجاره");
        services().openNewOwnerFile(rental, QStringLiteral("ویلا"));
        QWidget* villa = WindowRegistry::current(QStringLiteral("TF_MaFoVila"));
        QVERIFY(villa && villa->isVisible());
        QVERIFY2(villa->windowTitle().endsWith(Texts::fileNumber + QStringLiteral("42")),
                 qPrintable(villa->windowTitle()));
        // The deal passed in must also become the current one, just as if it had been chosen in
        // the menu.
        QCOMPARE(appState().moameleType, rental);
        services().openNewOwnerFile(Texts::sale, QStringLiteral("سایر"));
        QWidget* other = WindowRegistry::current(QStringLiteral("TF_MaFoSayer"));
        QVERIFY(other && other->isVisible());
        // The type menu must still be registered but not visible: the file opens without leaving
        // that menu in front of the user.
        QVERIFY(!WindowRegistry::current<TF_MaForoosh>()->isVisible());
    }

    void otherTypesOpenTheOtherPropertyForm_data()
    {
        // A QVariant column lets a row carry a true null, as a file without a type would, which a
        // QString column could not tell from empty text.
        QTest::addColumn<QVariant>("type");
        QTest::newRow("null") << QVariant();
        QTest::newRow("a kind") << QVariant(QStringLiteral("سایر-") + QStringLiteral("kiosk"));
        QTest::newRow("a word outside the nine") << QVariant(QStringLiteral("kiosk"));
    }
    void otherTypesOpenTheOtherPropertyForm()
    {
        QFETCH(QVariant, type);
        QCOMPARE(ownerFormClassFor(type), QStringLiteral("TF_MaFoSayer"));
        // The counter-check: a known type keeps its own form, so a mapping that always answered
        // with the other-property form would fail.
        QCOMPARE(ownerFormClassFor(Texts::apartment), apartmentClass);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
