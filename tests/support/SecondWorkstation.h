// A second connection of the program to the test's database, as another workstation has.
#pragma once

#include "data/Database.h"
#include "support/TestDatabase.h"

namespace vrn::test {

class SecondWorkstation
{
public:
    explicit SecondWorkstation(const TestDatabase& database);
    ~SecondWorkstation();
    SecondWorkstation(const SecondWorkstation&) = delete;
    SecondWorkstation& operator=(const SecondWorkstation&) = delete;

    TDatabase& db() { return m_db; }

private:
    TDatabase m_db;
};

} // namespace vrn::test
