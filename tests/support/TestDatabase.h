// A database of the test's own on the private test server, dropped when the test ends.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "data/ConnectionSettings.h"

namespace vrn::test {

class TestDatabase
{
public:
    enum class Shape { Current, Old, Empty };

    // Creates the database, fills it with the given shape and connects the program to it.
    explicit TestDatabase(Shape shape = Shape::Current);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return m_name; }
    // The connection values of this database.
    ConnectionSettings settings() const;
    // A second connection to the same server, for checks behind the program's back.
    QSqlDatabase admin() const;
    // An account for a test that acts as userName, holding the given rights (each right column of
    // user; all six when none are named) and no others; returns its id.
    qint64 addAccount(const QString& userName, const QStringList& rights = {}) const;
    // The test acts as userName from now on, logged in to an account that holds every right (the first
    // one of that login name, else one made now): in the open test database and in each one made later
    // while the test still acts as userName. A test that only sets appState().username is logged in to
    // nothing: rights and writes are not checked.
    static void actAs(const QString& userName);

    // The test server named by $VRN_CONNECTION_FILE; aborts the test when it is not set.
    static ConnectionSettings server();
    static QString readFile(const QString& path);

private:
    // Gives the user the test acts as an account with every right when it has none.
    void addActingAccount() const;

    QString m_name;
    Shape m_shape;
};

} // namespace vrn::test
