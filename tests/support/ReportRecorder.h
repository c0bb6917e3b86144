// Receives the reports a test causes to be previewed, instead of showing the preview dialog.
#pragma once

#include <QList>

#include "paper/Report.h"

namespace vrn::test {

class ReportRecorder : public ReportPreviewHandler
{
public:
    ReportRecorder() { ReportPreview::setHandler(this); }
    ~ReportRecorder() override { ReportPreview::setHandler(nullptr); }
    void show(const Report& report, QWidget*) override { shown << report; }
    QList<Report> shown;
};

} // namespace vrn::test
