#include "attachments/AttachmentsWiring.h"

#include <QDir>

#include "attachments/AttachmentFolders.h"
#include "attachments/PicImport.h"
#include "common/Services.h"

namespace vrn {

void wireAttachments()
{
    services().attachPersonFiles = [](qint64 personId, const QString& currentFolder,
                                      FolderFiles::Shown* shown, QWidget* parent,
                                      const std::function<void(const QString&)>& done) {
        TF_PicImport::openFor(AttachmentKind::Person, personId, currentFolder, done, parent, shown);
    };
    services().attachmentsFolder = [](const QString& picDir) {
        return AttachmentFolders::root(picDir, QDir::homePath());
    };
}

} // namespace vrn
