// The program's version, four numbers from the build.
#pragma once

#include <QString>
#include <QtGlobal>

namespace vrn {

void GetBuildInfo(quint16& v1, quint16& v2, quint16& v3, quint16& v4);
// major.minor.release.build, each without leading zeros.
QString kfVersionInfo();
QString formatVersion(quint16 v1, quint16 v2, quint16 v3, quint16 v4);

} // namespace vrn
