// The attachment import's entry point for windows of libraries below this one.
#pragma once

namespace vrn {

// Sets services().attachPersonFiles (the persons window's attach button).
void wireAttachments();

} // namespace vrn
