// Every top-level window of the program on an office laptop's screen (1366 x 768 less a 40 px panel, or
// $VRN_FIT_SCREEN): no window with its frame is larger than the available area or stands above it,
// and every caption fits its title bar whole.
#include <functional>

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "accounting/Asnad.h"
#include "accounting/Chek_bargasht.h"
#include "accounting/Chek_daryafti.h"
#include "accounting/Chek_ersal.h"
#include "accounting/Chek_pardakhti.h"
#include "accounting/Chek_vosool.h"
#include "accounting/Daryaft.h"
#include "accounting/Jostojoo_asnad.h"
#include "accounting/Jostojoo_hesab.h"
#include "accounting/PD_bank.h"
#include "accounting/PD_chek.h"
#include "accounting/PD_kharj_chek.h"
#include "accounting/PD_naghd.h"
#include "accounting/Pardakht.h"
#include "accounting/Soorat_hesab.h"
#include "accounting/Tarazname.h"
#include "accounting/Tarif_hesab.h"
#include "accounting/jostojoo_grooh.h"
#include "accounting/jostojoo_moin.h"
#include "admin/Setting_server.h"
#include "admin/Setting_total.h"
#include "admin/User_log.h"
#include "admin/jostojoo_users.h"
#include "app/ApplicationSetup.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/SplashScreen.h"
#include "app/Update.h"
#include "app/Wiring.h"
#include "applicants/MaKharid.h"
#include "applicants/RequestForm.h"
#include "applicants/RequestDeals.h"
#include "applicants/RequestForms.h"
#include "attachments/PicImport.h"
#include "common/AppState.h"
#include "common/GridLayouts.h"
#include "common/KeyboardLayout.h"
#include "common/Services.h"
#include "common/WaitForm.h"
#include "common/WindowRegistry.h"
#include "contracts/Daraei.h"
#include "contracts/Daraei_info.h"
#include "contracts/Gharardad_tasviye.h"
#include "contracts/jostojoo_malekin.h"
#include "contracts/jostojoo_motaghaziyan.h"
#include "contracts/jostojoo_pish_gharardad.h"
#include "data/Database.h"
#include "messaging/Sms_ersal.h"
#include "messaging/Sms_gozaresh.h"
#include "messaging/Sms_pishnevis.h"
#include "messaging/Yadavari_afzoodan.h"
#include "messaging/Yadavari_namayesh.h"
#include "messaging/Yadavari_namayesh_taghvim.h"
#include "owners/MaForoosh.h"
#include "owners/Malekin.h"
#include "owners/OwnerForm.h"
#include "owners/OwnerForms.h"
#include "persons/jostojoo_ashkhas.h"
#include "search/Arshiv.h"
#include "search/jostojoo_pish_malekin.h"
#include "search/jostojoo_pish_natije.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

using namespace vrn;
using namespace vrn::test;

namespace {

// Not const, because main may replace it from the environment before the application starts. The
// same value is then written into the screen description and compared with the real screen in
// initTestCase, so the three must agree.
QSize screenSize(1366, 728);

// A window manager's frame where the platform draws none: openbox's default theme, a 22 px title bar
// and 1 px borders.
const QMargins statedFrame(1, 22, 1, 1);
// Beside its caption a title bar holds the window's icon and its minimise, maximise and close buttons:
// 100 px (openbox's default theme takes 82).
const int statedTitleBarRoom = 100;

// The caption's width in a bold title font.
int captionWidth(const QString& caption)
{
    // Needs a running QApplication, since the width is measured in the application's own font;
    // bold letters are wider, so a caption that fits here also fits a title bar that uses the
    // regular weight.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption);
}

// The window with its frame: the platform's, else the stated one (a maximised window's frame is
// fitted by the window manager).
QRect framed(const QWidget* w)
{
    // Equal frame and client rectangles are the sign that the platform draws no decoration. A
    // maximised or full-screen window is taken as it is, because adding a frame there would make
    // it look larger than the screen.
    const QRect frame = w->frameGeometry();
    if (frame != w->geometry() || w->isMaximized() || w->isFullScreen())
        return frame;
    // A 400 x 300 window becomes 402 x 323, and its corner moves 1 px left and 22 px up; so a bare
    // window placed at y = 0 has its title bar at -22.
    return frame.marginsAdded(statedFrame);
}

// The smallest size a window's layout lets it take, with the frame around it.
QSize smallestFrame(const QWidget* w)
{
    // The explicit minimum and the layout's minimum are independent, so the larger is taken in
    // each direction: 300 x 0 set on the window and 250 x 400 asked by the layout give 300 x 400.
    QSize inner = w->minimumSize();
    if (w->layout())
        inner = inner.expandedTo(w->layout()->totalMinimumSize());
    // The frame's share alone, 2 x 23 px when the stated frame is used, so that it can be added to
    // a size the window does not have at the moment.
    const QSize frame = framed(w).size() - w->geometry().size();
    return inner + frame;
}

// The faults of every visible top-level window: larger than the screen's available area, or a caption
// wider than its title bar.
QStringList windowFaults()
{
    // A window adds at most one fault of size or place and, independently, one for its caption. An
    // empty list means that the windows on show at this moment passed; call it while they are
    // still visible.
    QStringList faults;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // topLevelWidgets also lists hidden windows, which have no meaningful place yet. Popups
        // and tool tips carry no title bar and are left out.
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        const QString name = QStringLiteral("%1 \"%2\"").arg(w->objectName(), w->windowTitle());
        const bool titleBar = !(w->windowFlags() & Qt::FramelessWindowHint);
        // A window may stand smaller than its layout needs, for instance before the layout has
        // been applied. Taking the larger of the present and the smallest possible size reports it
        // as the size it would have to grow to.
        const QSize frame = (titleBar ? framed(w) : w->frameGeometry()).size().expandedTo(smallestFrame(w));
        // With 1366 x 728 available and the stated frame, a client area of 1364 x 705 just fits,
        // while 706 px of height makes 729 and is a fault. Size is judged first because a window
        // that is too large cannot lie inside the area either; then the top edge, which has its
        // own message, and last the other sides. Maximised windows are exempt from that last test.
        if (frame.width() > available.width() || frame.height() > available.height())
            faults << QStringLiteral("%1 is %2 x %3").arg(name).arg(frame.width()).arg(frame.height());
        else if (titleBar && framed(w).top() < available.top())
            faults << QStringLiteral("%1 has its title bar %2 px above the screen")
                          .arg(name)
                          .arg(available.top() - framed(w).top());
        else if (titleBar && !available.contains(framed(w)) && !w->isMaximized())
            faults << QStringLiteral("%1 stands off the screen at %2,%3")
                          .arg(name)
                          .arg(framed(w).left())
                          .arg(framed(w).top());
        // A 250 px caption needs a frame of 350 px; at 340 px it is reported as cut. Windows
        // without a title bar or with an empty caption are not judged by this.
        const int need = captionWidth(w->windowTitle()) + statedTitleBarRoom;
        if (titleBar && !w->windowTitle().isEmpty() && need > framed(w).width())
            faults << QStringLiteral("%1 cuts its caption: %2 px for %3 px")
                          .arg(name)
                          .arg(framed(w).width())
                          .arg(need);
    }
    return faults;
}

// Hides every window and deletes all but those kept for the whole run.
void closeWindows(const QList<QWidget*>& kept = {})
{
    // The list is a copy, and deleteLater just posts an event, so the pointers in it are not
    // invalidated by deletions while the loop runs, even if one window is the parent of another.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) {
            w->hide();
            // The kept windows belong to unique_ptr members; deleting them here would leave those
            // pointers dangling and delete the windows twice.
            if (!kept.contains(w))
                w->deleteLater();
        }
    }
    // Carries out the posted deletions now. Without it they would wait for an event loop, and the
    // old windows would still exist when the next row starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Returns a function that makes and shows the window when it is called, so building the table of
// rows creates nothing. The arguments are captured by copy because the call comes long after the
// data function has returned.
template <typename W, typename... Args> std::function<void()> fresh(Args... args)
{
    return [=] { WindowRegistry::fresh<W>(WindowKind::Normal, args...)->show(); };
}

} // namespace

// Lets a test table hold functions: addColumn and QFETCH both need the type known to the
// meta-object system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::function<void()>)

class TestWindowFit : public QObject
{
    Q_OBJECT
    QTemporaryDir m_config;
    // Held by pointers so that they can be built in initTestCase, after the environment is
    // prepared, and released in cleanupTestCase in a chosen order.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TF_Main> m_main;
    std::unique_ptr<TF_Login> m_login;
    std::unique_ptr<MessageRecorder> m_messages;

private slots:
    void initTestCase()
    {
        // Proves that the platform took the screen description written by main. If it fails, Qt
        // Test runs none of the test functions, so no window is measured against a wrong screen.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), screenSize);
        // Set before the database and the windows are built, so that code honouring these
        // variables works in the temporary directory, which goes away with the test object.
        qputenv("XDG_STATE_HOME", m_config.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        // A switcher that does nothing, so requests passed to it leave the keyboard layout of the
        // machine alone.
        KeyboardLayout::setSwitcher([](const QString&) {});
        GridLayouts::open(m_config.filePath(QStringLiteral("config.Ini")));
        // Comes before the windows because the login window below is given the settings of the
        // database instance.
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<MessageRecorder>();
        m_main = std::make_unique<TF_Main>();
        // The login window receives a plain pointer to the main window, which therefore has to be
        // built first and destroyed last.
        m_login = std::make_unique<TF_Login>(m_main.get(), TDatabase::instance().settings());
        // Takes both windows, so it has to follow their construction; the rows that go through
        // services() depend on it.
        wireServices(m_login.get(), m_main.get());
        appState().username = QStringLiteral("1");
    }
    void cleanupTestCase()
    {
        closeWindows({m_main.get(), m_login.get()});
        // Emptied while both windows still exist, so that no service keeps a reference to a
        // destroyed window. After that the login window goes before the main window it points to,
        // and the database goes last.
        services() = Services();
        m_login.reset();
        m_main.reset();
        m_messages.reset();
        m_db.reset();
    }
    // Qt Test calls this after each row, failed ones included, so a window left open by one row is
    // not measured again in the next.
    void cleanup() { closeWindows({m_main.get(), m_login.get()}); }

    void everyWindowFitsTheScreen_data()
    {
        // The column name has to match the variable named in QFETCH, which looks the value up by
        // it.
        QTest::addColumn<std::function<void()>>("open");
        QTest::newRow("main window") << std::function<void()>([this] { m_main->show(); });
        QTest::newRow("login") << std::function<void()>([this] { m_login->show(); });
        // The local list hides the function of the same name, which is why the lambdas inside it
        // write vrn::services() in full. They look the service up when the row runs, not when the
        // table is built.
        const QList<std::pair<const char*, std::function<void()>>> services = {
            {"data-entry menu",
             [this] { m_main->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); }},
            {"settings menu",
             [this] { m_main->findChild<QPushButton*>(QStringLiteral("BitBtn5"))->click(); }},
            {"owners' deal menu", [] { call(vrn::services().openOwnersMenu); }},
            {"applicants' deal menu", [] { call(vrn::services().openApplicantsMenu); }},
            {"persons", [] { call(vrn::services().openPersons); }},
            {"contract", [] { call(vrn::services().openContracts); }},
            {"accounting menu", [] { call(vrn::services().openAccounting); }},
            {"reminders", [] { call(vrn::services().openReminders); }},
            {"sms menu", [] { call(vrn::services().openSmsMenu); }},
            {"users", [] { call(vrn::services().openUsers); }},
            {"backup", [] { call(vrn::services().openBackup); }},
            {"sms settings", [] { call(vrn::services().openSmsSettings); }},
            {"definitions", [] { call(vrn::services().openDefinitions); }},
            {"quick search", [] { call(vrn::services().openQuickSearch); }},
            {"advanced-search chooser", [] { call(vrn::services().openAdvancedSearch); }},
            {"contract search", [] { call(vrn::services().openContractSearch); }},
            {"sms compose", [] { vrn::services().showSmsCompose(QString(), QString()); }},
        };
        for (const auto& [name, open] : services)
            QTest::newRow(name) << open;
        // A default header shared by the treasury line rows; each function stores its own copy.
        const TreasuryHeader header;
        // The helper opens windows of the Normal kind, so rows that need the Tool kind or several
        // steps are written as lambdas. Arguments such as qint64(1) and QString() are spelled with
        // their types because the helper stores them exactly as deduced.
        const QList<std::pair<const char*, std::function<void()>>> windows = {
            {"vouchers", fresh<TF_Asnad>()},
            {"receipts", fresh<TF_Daryaft>()},
            {"payments", fresh<TF_Pardakht>()},
            {"statement", fresh<TF_Soorat_hesab>()},
            {"trial balance", fresh<TF_Tarazname>()},
            {"received cheques", fresh<TF_Chek_daryafti>()},
            {"issued cheques", fresh<TF_Chek_pardakhti>()},
            {"chart of accounts", fresh<TF_Tarif_hesab>()},
            {"account picker", fresh<TF_Jostojoo_hesab>()},
            {"group picker", fresh<TF_jostojoo_grooh>()},
            {"ledger picker", fresh<TF_jostojoo_moin>()},
            {"voucher search", fresh<TF_Jostojoo_asnad>(SearchScope::All, TF_Jostojoo_asnad::Choose())},
            {"cash line", fresh<TF_PD_naghd>(header)},
            {"bank line", fresh<TF_PD_bank>(header)},
            {"spent cheque line", fresh<TF_PD_kharj_chek>(header)},
            {"cheque line",
             [header] {
                 // The cheque line takes a receipts window as an argument, so one is made first.
                 // It is not shown, which leaves the cheque line as the window to be measured.
                 auto* receipts = WindowRegistry::fresh<TF_Daryaft>(WindowKind::Normal);
                 WindowRegistry::fresh<TF_PD_chek>(WindowKind::Normal, header, receipts)->show();
             }},
            {"cheques to the bank", fresh<TF_Chek_ersal>(QList<qint64>())},
            {"cheque collection", fresh<TF_Chek_vosool>(QList<qint64>())},
            {"cheque bounce", fresh<TF_Chek_bargasht>(QList<qint64>())},
            {"taxpayer", fresh<TF_Daraei>()},
            {"owner-file picker", fresh<TF_jostojoo_malekin>(QString(), QString())},
            {"request picker", fresh<TF_jostojoo_motaghaziyan>(QString(), QString())},
            {"person picker", fresh<TF_jostojoo_ashkhas>()},
            {"user picker", fresh<TF_jostojoo_users>()},
            {"attachments", fresh<TF_PicImport>()},
            {"reminder entry", fresh<TF_Yadavari_afzoodan>()},
            {"today's reminders", fresh<TF_Yadavari_namayesh>()},
            {"a day's reminders", fresh<TF_Yadavari_namayesh_taghvim>()},
            {"sms report", fresh<TF_Sms_gozaresh>()},
            {"sms templates", [] { WindowRegistry::fresh<TF_sms_pishnevis>(WindowKind::Tool)->show(); }},
            {"advanced-search criteria", fresh<TF_jostojoo_pish_malekin>()},
            {"advanced-search results", fresh<TF_jostojoo_pish_natije>(SearchCriteria())},
            {"archive", fresh<TF_Arshiv>(SearchList::Files, qint64(1))},
            {"commission settlement", fresh<TF_Gharardad_tasviye>(qint64(1), PostedCommission())},
            {"general settings", fresh<TF_Setting_total>()},
            {"server settings", fresh<TF_Setting_server>()},
            {"taxpayer information", fresh<TF_Daraei_info>()},
            {"user log", [] { WindowRegistry::fresh<TF_User_log>(WindowKind::Tool)->show(); }},
            {"update", [] { WindowRegistry::fresh<TF_update>(WindowKind::Tool)->show(); }},
            {"wait window", [] { TF_WaitForm::showWait(); }},
            {"splash", [] { (new TF_SplashScreen)->show(); }},
            {"owners' amenities",
             [] {
                 // This window is reached through another: the first deal's menu opens the first
                 // property type's form, and a click on that form's button opens the window
                 // wanted.
                 TF_MaForoosh::openFor(TF_Malekin::deals().first())
                     ->chooseType(ownerFormTypes().first().className)
                     ->button(QStringLiteral("BitBtn1"))
                     ->click();
             }},
            {"applicants' amenities",
             [] {
                 TF_MaKharid::openFor(requestDeals().first())
                     ->chooseType(requestFormTypes().first().className)
                     ->button(QStringLiteral("BitBtn1"))
                     ->click();
             }},
        };
        for (const auto& [name, open] : windows)
            QTest::newRow(name) << open;
        // The property-type menus and every entry form, for each deal.
        for (const QString& deal : TF_Malekin::deals()) {
            // Each deal gives one row for its menu and one for each form type: 3 deals with 4
            // types would make 3 x (1 + 4) = 15 rows. newRow copies the name, so the temporary
            // string may go at the end of the statement.
            QTest::newRow(qPrintable(QStringLiteral("owners' menu ") + deal))
                << std::function<void()>([deal] { TF_MaForoosh::openFor(deal)->show(); });
            // Deal and type are captured by copy, since the loop variables are gone when the row
            // runs. No show() follows chooseType here, while the menu row above needs one.
            for (const OwnerFormType& type : ownerFormTypes())
                QTest::newRow(qPrintable(type.className + QLatin1Char(' ') + deal)) << std::function<void()>(
                    [deal, type] { TF_MaForoosh::openFor(deal)->chooseType(type.className); });
        }
        for (const QString& deal : requestDeals()) {
            QTest::newRow(qPrintable(QStringLiteral("applicants' menu ") + deal))
                << std::function<void()>([deal] { TF_MaKharid::openFor(deal)->show(); });
            for (const RequestFormType& type : requestFormTypes())
                QTest::newRow(qPrintable(type.className + QLatin1Char(' ') + deal)) << std::function<void()>(
                    [deal, type] { TF_MaKharid::openFor(deal)->chooseType(type.className); });
        }
    }
    void everyWindowFitsTheScreen()
    {
        QFETCH(std::function<void()>, open);
        // A window shown modally is looked at from inside its own loop, then closed.
        QStringList faults;
        bool looked = false;
        // Has to be armed before open(): a modal window keeps open() from returning, and the timer
        // then fires in that window's loop. For other windows it fires later, in the loop that
        // QTRY_VERIFY runs.
        QTimer::singleShot(0, [&] {
            faults = windowFaults();
            looked = true;
            // Closing the modal window ends its loop and lets open() return; otherwise the row
            // would hang here.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        open();
        QTRY_VERIFY(looked);
        // A second look at what is visible after the events have run, since a window may have been
        // resized or moved in the meantime. Faults seen both times are then reduced to one.
        faults << windowFaults();
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A form placed at one size and fixed at its final one afterwards (a first show under load) stands
    // whole on the screen once its size is known; put where its title bar is above the screen, or a side
    // beyond the screen's edge, it is placed again; dragged there by the clerk, it stays.
    void aFormSizedAfterItWasPlacedStandsWhole_data()
    {
        QTest::addColumn<QString>("className");
        QTest::newRow("apartment") << ownerFormTypes().first().className;
        QTest::newRow("request") << requestFormTypes().first().className;
    }
    void aFormSizedAfterItWasPlacedStandsWhole()
    {
        QFETCH(QString, className);
        // The prefix of the class name decides whether the owners' or the applicants' side opens
        // the form. The cast gives both branches one pointer type, which the conditional operator
        // needs.
        QWidget* form = className.startsWith(QLatin1String("TF_Ma"))
                            ? static_cast<QWidget*>(
                                  TF_MaForoosh::openFor(TF_Malekin::deals().first())->chooseType(className))
                            : TF_MaKharid::openFor(requestDeals().first())->chooseType(className);
        QVERIFY(form && form->isVisible());
        // The size the form has settled on by itself; the test shrinks the form and then expects
        // exactly this size back.
        const QSize final = form->size();
        // Placed while it was small, as the first show centred it.
        form->setFixedSize(final / 3);
        // Centred by its small size, the form would overrun if it merely grew in place. Frames
        // aside, a 900 x 600 form shrunk to 300 x 200 is centred at 533,264 on a 1366 x 728
        // screen; grown from there it would reach 1433 and 864, past the right and bottom edges.
        centreOnScreen(form);
        // Asks the form to lay itself out again, as a late change of its contents would. The event
        // is on the heap because postEvent takes ownership of it.
        QCoreApplication::postEvent(form, new QEvent(QEvent::LayoutRequest));
        QTRY_COMPARE(form->size(), final);
        QStringList faults = windowFaults();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // Put by the window manager in the screen's corner, its title bar above the screen, or with its
        // left side off the screen; the pointer is elsewhere.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // The pointer goes to the far corner so that the moves below do not look like a drag by
        // the title bar.
        QCursor::setPos(available.bottomRight());
        // The first point puts the top edge above the screen, the second puts the left side 101 px
        // beyond the left edge. The check is repeated until the form has been placed again or the
        // time runs out, and each try refreshes the list for the message.
        for (const QPoint& at : {QPoint(0, -20), QPoint(-101, 40)}) {
            form->window()->move(at);
            QTRY_VERIFY2((faults = windowFaults()).isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        }

        // Dragged by the clerk by its title bar over the screen's right edge: it stays there.
        const QPoint dragged(available.right() - 200, available.top() + 80);
        // Puts the pointer inside the title bar, 100 px from the form's left side and half the
        // bar's height above its client area. On the default screen the form goes to 1165,80, so
        // with a 22 px bar the pointer is at 1265,69.
        QCursor::setPos(dragged + QPoint(100, -frameAllowance(form).top() / 2));
        form->move(dragged);
        // A fixed wait, because the expected result is that nothing happens: there is no change to
        // poll for, and an immediate comparison would pass before a correction had its chance to
        // run.
        QTest::qWait(50);
        QCOMPARE(form->pos(), dragged);
    }
};

int main(int argc, char** argv)
{
    // The offscreen platform with one screen of the size of an office laptop's available area.
    const QStringList asked = qEnvironmentVariable("VRN_FIT_SCREEN").split(QLatin1Char('x'));
    // A value such as 1280x680 splits into two parts and replaces the default. An unset variable
    // gives a single empty part, so the default stays.
    if (asked.size() == 2)
        screenSize = QSize(asked.at(0).toInt(), asked.at(1).toInt());
    // Declared before the application, so the directory and the screen description in it outlive
    // it.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral(R"({"screens": [{"name": "office", "x": 0, "y": 0, "width": %1, "height": %2,
                                              "logicalDpi": 96}]})")
                   .arg(screenSize.width())
                   .arg(screenSize.height())
                   .toUtf8());
    // Flushes the text to disk; the platform plugin opens the file by its name and has to find it
    // complete.
    file.close();
    // Has to precede the QApplication constructor, which loads the platform plugin and reads this
    // variable once.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toUtf8());
    QApplication app(argc, argv);
    setUpApplication();
    TestWindowFit test;
    // The result is the number of failed checks, so the process exits with zero when the run
    // succeeds.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_fit.moc"
