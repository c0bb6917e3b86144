/*
 * Opens a connection under one fixed name, which suits a single instance at a time, and closes it
 * before removing that name.
 */
#include "support/SecondWorkstation.h"

#include <QSqlDatabase>

namespace vrn::test {
namespace {

const QString connectionName = QStringLiteral("second_workstation");

} // namespace

SecondWorkstation::SecondWorkstation(const TestDatabase& database) : m_db(connectionName)
{
    m_db.open(database.settings());
}

SecondWorkstation::~SecondWorkstation()
{
    m_db.close();
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace vrn::test
