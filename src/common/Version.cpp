#include "common/Version.h"

namespace vrn {

void GetBuildInfo(quint16& v1, quint16& v2, quint16& v3, quint16& v4)
{
    v1 = VRN_VERSION_MAJOR;
    v2 = VRN_VERSION_MINOR;
    v3 = VRN_VERSION_PATCH;
    v4 = VRN_VERSION_TWEAK;
}

QString formatVersion(quint16 v1, quint16 v2, quint16 v3, quint16 v4)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v1).arg(v2).arg(v3).arg(v4);
}

QString kfVersionInfo()
{
    quint16 v1, v2, v3, v4;
    GetBuildInfo(v1, v2, v3, v4);
    return formatVersion(v1, v2, v3, v4);
}

} // namespace vrn
