// Sources of a document: drawings and their revisions as the output register
// names them.
#pragma once

#include <QString>
#include <QStringList>

namespace nv::kaynak {

// Revision texts that all mean the first issue (after trimming and upper case).
extern const QStringList ILK_REVIZYONLAR;

// A part code in its comparable form: trimmed, upper-cased by the Unicode
// default mapping (not the Turkish rule). For comparing only, never stored.
// A null text counts as an empty one.
QString _kod(const QString& kod);

// A revision in its comparable form: trimmed and upper-cased like a part code;
// every first-issue spelling becomes "R00". For comparing only, never stored.
QString _rev(const QString& revizyon);

}  // namespace nv::kaynak
