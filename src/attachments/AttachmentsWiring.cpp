/*
 * Fills two hooks in services() with lambdas, through which other windows reach the attachment
 * import and its root folder.
 */
#include "attachments/AttachmentsWiring.h"

#include <QDir>

#include "attachments/PicImport.h"
#include "common/Services.h"
#include "data/RecordEdit.h"

namespace vrn {

void wireAttachments()
{
    services().attachPersonFiles = [](qint64 personId, AttachedFiles* files, QWidget* parent,
                                      const std::function<void()>& done) {
        // done runs just when files were attached, not after a cancel or failure.
        if (files && TF_PicImport::openFor(AttachmentKind::Person, personId, *files, parent) && done)
            done();
    };
    services().attachmentsFolder = [](const QString& picDir) {
        return AttachedFolder::root(picDir, QDir::homePath());
    };
}

} // namespace vrn
