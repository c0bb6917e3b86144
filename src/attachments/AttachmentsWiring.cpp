#include "attachments/AttachmentsWiring.h"

#include "attachments/PicImport.h"
#include "common/Services.h"

namespace vrn {

void wireAttachments()
{
    services().attachPersonFiles = [](qint64 personId, const QString& currentFolder, QWidget* parent,
                                      const std::function<void(const QString&)>& done) {
        TF_PicImport::openFor(AttachmentKind::Person, personId, currentFolder, done, parent);
    };
}

} // namespace vrn
