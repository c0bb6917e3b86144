// Records what a test asks the desktop to open, instead of opening it.
#pragma once

#include <QStringList>

#include "common/Shell.h"

namespace vrn::test {

class ShellRecorder : public ShellHandler
{
public:
    ShellRecorder() { Shell::setHandler(this); }
    ~ShellRecorder() override { Shell::setHandler(nullptr); }
    bool open(const QString& target) override
    {
        opened << target;
        return result;
    }
    QStringList opened;
    bool result = true;
};

} // namespace vrn::test
