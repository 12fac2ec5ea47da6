// The link to the management system Karvo.
#pragma once

#include <QString>

#include "nv/json.h"

namespace nv::karvo_bag {

// Ending of the publication delivery file name ("<document>_R<n>.tbt.json").
extern const QString TESLIM_EKI;

// The screen text of a cover value: an object as each non-empty language in
// capitals, a blank and its text, joined with " · "; null as the empty text;
// anything else as its text.
QString yazi(const json::Deger& d);

}  // namespace nv::karvo_bag
