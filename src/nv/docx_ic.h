// The Word writer's working values, shared by its parts (docx_*.cpp only).
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "nv/cozucu.h"
#include "nv/docx.h"
#include "nv/json.h"
#include "nv/numara.h"
#include "nv/yayin.h"

namespace nv::docx::ic {

// What the set-up of one write prepares; the body list `g` grows in place.
struct Calisma {
    const belge::Belge& belge;
    const QString dil;
    const sozluk::Sozluk& sozluk;
    const yayin::OutputContext& rv;
    cozucu::Cozucu& cz;
    const Deger& E;
    Resimler& rs;
    QStringList& g;
    // The pictures and attachments shown as a note instead (code and
    // revision, or the attachment's file identity), in document order.
    QStringList bulunamayan = {};
};

// A label of the output language; a missing one is a missing key.
QString etiket(const Deger& E, const char* anahtar);

// The cover (company line to QR code).
void kapak(Calisma& c);
// The revision history and the contents field.
void gecmis_ve_icindekiler(Calisma& c);
// Every block of the document, in order.
void bloklar(Calisma& c, const numara::Numaralar& numara);
// The complete header and footer parts.
QString ust_bilgi(Calisma& c);
QString alt_bilgi(Calisma& c);

}  // namespace nv::docx::ic
