// Step 8 ("bağlar") inside: the state its three stretches hand on to each
// other and the helpers they share. Only the step's own sources include this.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "kurulum/duman.h"
#include "nv/json.h"

namespace nv::kurulum::duman {

namespace baglar_ic {

using json::Deger;

// What one run of the step collects on its way to the result.
struct Durum {
    // Register, idea hand-over, result summary.
    QString ek;                       // the sample calculation-report attachment
    Deger durumlar = Deger::array();  // image states, in the order resolved
    QString fikir;                    // the idea folder
    Deger vk = Deger::array();        // summary states, in order
    // Management delivery, manual blocks, requirements document, company template.
    Deger teslim;                     // what the headless delivery returned
    Deger teslim_verisi;              // the delivery file as Karvo's validator read it
    Deger tkb;                        // the manual-blocks data
    Deger tablo_satirlari = Deger::object();  // table role -> row count
    int firma_taslagi = 0;            // blocks of the document made from the company template
};

// The three stretches, in the order they run; the last builds the result.
void kayit_fikir_ozet(Baglam& b, Durum& d);
void karvo_ortak_taslak(Baglam& b, Durum& d);
Deger bul_klasor_pelko(Baglam& b, Durum& d);

// The packaged flag as the whole smoke test reads it (sozluk_bag's, which
// tests set).
bool derlenmis();
// `gecici` joined with the given names.
QString yol(const QString& gecici, const QStringList& adlar);
// Creates the folder with its missing parents; an existing folder is an error
// (dosya::DosyaHatasi).
void yeni_klasor(const QString& klasor);
// A digest list read as UTF-8; bytes that are no UTF-8 are an error.
QString ozet_listesi(const QString& yol);
// Texts as a JSON list.
Deger liste(const QStringList& l);
// Code-point order of two texts.
bool kod_sirasi(const QString& a, const QString& b);

}  // namespace baglar_ic
}  // namespace nv::kurulum::duman
