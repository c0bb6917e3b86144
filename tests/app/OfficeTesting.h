// What the tests of the wired program share: each keeps its settings and layouts in a folder of its own
// and leaves no window, service or fixed clock behind; the program on a test database behind a proxy,
// with its accounts, and the records and windows the tests start from.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include "accounting/WindowTesting.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/Wiring.h"
#include "common/AppState.h"
#include "common/Clock.h"
#include "common/GridLayouts.h"
#include "common/KeyboardLayout.h"
#include "common/Services.h"
#include "contracts/ContractFixture.h"
#include "contracts/ContractStore.h"
#include "contracts/Gharardad.h"
#include "search/ResultGrid.h"
#include "support/TcpProxy.h"
#include "support/TestDatabase.h"

namespace vrn::test {

// Settings, window states and grid layouts go to dir; the keyboard layout is left alone.
inline void keepOfficeStateIn(const QTemporaryDir& dir)
{
    qputenv("XDG_STATE_HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    KeyboardLayout::setSwitcher([](const QString&) {});
    GridLayouts::open(dir.filePath(QStringLiteral("config.Ini")));
}

// After each test: every window closed, no service wired, the real clock.
inline void endOfficeTest()
{
    closeWindows();
    services() = Services();
    Clock::setSource({});
}

// The program started on a test database reached through a proxy (which a test may cut), the main
// window and the login window wired.
struct Office
{
    TestDatabase db;
    TcpProxy proxy;
    bool routed;
    TF_Main main;
    TF_Login login;

    Office() : proxy(db.settings()), routed(route()), login(&main, TDatabase::instance().settings())
    {
        appState() = AppState();
        wireServices(&login, &main);
        main.endProgram = [] {};
        login.show();
    }
    ~Office() { endOfficeTest(); }
    bool route()
    {
        TDatabase::instance().open(proxy.route(db.settings()));
        return true;
    }

    // An account holding just rights, logged in (its password is its name).
    void logInAs(const QString& user, const QStringList& rights)
    {
        db.addAccount(user, rights);
        logIn(user);
    }
    void logIn(const QString& user)
    {
        pressLogIn(user);
        QCOMPARE(appState().username, user);
    }
    // The account's name and password typed into the login window and «ورود» pressed.
    void pressLogIn(const QString& user)
    {
        login.findChild<QLineEdit*>(QStringLiteral("user_name"))->setText(user);
        login.findChild<QLineEdit*>(QStringLiteral("password"))->setText(user);
        QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    }
    // Ctrl+U, then another account logs in.
    void changeUserTo(const QString& user, const QStringList& rights)
    {
        db.addAccount(user, rights);
        services().changeUser();
        logIn(user);
    }
    // Another workstation deletes the account, or withdraws one of its rights.
    void behindTheBack(const QString& user, const QString& right, bool deleted)
    {
        QSqlQuery other(db.admin());
        QVERIFY(other.exec(
            deleted ? QStringLiteral("DELETE FROM user WHERE user_name = '%1'").arg(user)
                    : QStringLiteral("UPDATE user SET `%1` = 0 WHERE user_name = '%2'").arg(right, user)));
    }
};

// A stored rental contract between the parties.
inline qint64 storedContract(const Parties& p)
{
    return TDatabase::instance().insert(QStringLiteral("gharardad"),
                                        {{QStringLiteral("id_malek"), p.owner},
                                         {QStringLiteral("id_motaghazi"), p.applicant},
                                         {QStringLiteral("id_malekin"), p.file},
                                         {QStringLiteral("id_motaghaziyan"), p.request},
                                         {QStringLiteral("name_malek"), QStringLiteral("علی")},
                                         {QStringLiteral("name_motaghazi"), QStringLiteral("رضا")},
                                         {QStringLiteral("address_melk"), QStringLiteral("خیابان یک")},
                                         {QStringLiteral("moamele_type"), QStringLiteral("رهن و اجاره")},
                                         {QStringLiteral("gharardad_type"), QStringLiteral("مبایعه نامه")},
                                         {QStringLiteral("melk_type"), QStringLiteral("آپارتمان")},
                                         {QStringLiteral("fee_komeision_malek"), 1500},
                                         {QStringLiteral("fee_komeision_motaghazi"), 2000},
                                         {QStringLiteral("gharardad_date"), QStringLiteral("1402/02/01")}});
}

// A new contract window with both parties and both commissions.
inline TF_Gharardad* filledContract(const Parties& p)
{
    services().openContracts();
    auto* w = WindowRegistry::current<TF_Gharardad>();
    choose(w, QStringLiteral("noe_moamele"), QStringLiteral("رهن و اجاره"));
    choose(w, QStringLiteral("noe_melk"), QStringLiteral("آپارتمان"));
    w->receiveFile(ContractStore().pickedFile(p.file));
    w->receiveRequest(ContractStore().pickedRequest(p.request));
    child<QLineEdit>(w, QStringLiteral("fee_komeision_malek"))->setText(QStringLiteral("1500"));
    child<QLineEdit>(w, QStringLiteral("fee_komeision_motaghazi"))->setText(QStringLiteral("2000"));
    child<QLineEdit>(w, QStringLiteral("code_meli_motaghazi"))->setText(QStringLiteral("555"));
    return w;
}

// Whether act showed a window of class W modally; it is closed as it shows.
template <typename W> bool showsModally(const std::function<void()>& act)
{
    bool shown = false;
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<W*>(w) && w->isVisible()) {
                shown = true;
                w->close();
            }
    });
    look.start(0);
    act();
    return shown;
}

// Makes a record the grid's current row and views it as a double click does (F3 in the grid).
inline void view(ResultGrid* grid, qint64 id)
{
    const int row = grid->model()->rowOfId(id);
    if (row < 0)
        qFatal("the record is not listed");
    grid->setCurrentIndex(grid->model()->index(row, 0));
    QTest::keyClick(grid, Qt::Key_F3);
}

} // namespace vrn::test
