// Step 7's checks after both publications, apart so that they can be run on
// prepared files.
#pragma once

#include <QString>

namespace nv::kurulum::duman {

// Reopens the document at `yol` and checks that its latest publication is R1
// with every published block version found again, and that R0 and R1 differ
// in exactly the block `kimlik`. Fails through DenetimHatasi with the
// revision name or the whole difference; returns the number of changed blocks.
int yayin_sonrasi(const QString& yol, const QString& kimlik);

}  // namespace nv::kurulum::duman
