// Offers the applicants' windows to the rest of the program.
#pragma once

namespace vrn {

void wireApplicants();

} // namespace vrn
