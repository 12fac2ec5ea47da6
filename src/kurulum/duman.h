// The packaged smoke test: run by the process entry for "--duman <report>",
// it runs nine named steps in a fresh temporary folder against the program's
// own services and writes one JSON report; 0 when every step passed.
//
// Inside this namespace the step bodies `yayin` and `pencere` hide the
// namespaces nv::yayin and nv::pencere: write those as ::nv::yayin and
// ::nv::pencere here.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "nv/json.h"
#include "nv/yayin.h"

class QCoreApplication;

namespace nv::belge {
class Belge;
}

namespace nv::kurulum::duman {

// The record steps share. A key read before a step has set it throws
// std::out_of_range naming the key.
class Ortak {
public:
    // "belge": the sample user manual, set by step 4.
    std::shared_ptr<belge::Belge> belge() const;
    void belge_koy(std::shared_ptr<belge::Belge> belge);
    bool belge_var() const;

    // "iletiler": the messages the main window showed, [title, text] each.
    json::Deger& iletiler();    // throws when absent
    json::Deger& iletiler_ac(); // created as an empty list on first use
    bool iletiler_var() const;

private:
    std::shared_ptr<belge::Belge> belge_;
    std::optional<json::Deger> iletiler_;
};

// What the step bodies reach: the run's temporary folder, the shared record,
// the application object and the output writers (the real pair in a run;
// tests put stubs here).
struct Baglam {
    QString gecici;
    Ortak s;
    QCoreApplication* uyg = nullptr;
    ::nv::yayin::Yazicilar yazicilar;
};

// One step: its name in the report and its body.
struct Adim {
    QString ad;
    std::function<json::Deger()> is_;
};

// A failed check of a step; the text may be empty.
class DenetimHatasi : public std::exception {
public:
    DenetimHatasi(QString metin, const char* dosya = nullptr, int satir = 0);
    const char* what() const noexcept override;
    const QString& metin() const { return metin_; }
    const char* dosya() const { return dosya_; }
    int satir() const { return satir_; }

private:
    QString metin_;
    std::string utf8_;
    const char* dosya_;
    int satir_;
};

#define DUMAN_DENETLE(kosul)                                                                     \
    do {                                                                                         \
        if (!(kosul))                                                                            \
            throw ::nv::kurulum::duman::DenetimHatasi(QString(), __FILE__, __LINE__);            \
    } while (0)
#define DUMAN_DENETLE_M(kosul, metin_)                                                           \
    do {                                                                                         \
        if (!(kosul))                                                                            \
            throw ::nv::kurulum::duman::DenetimHatasi((metin_), __FILE__, __LINE__);             \
    } while (0)

// Nearest whole number, a half to the even neighbour.
qint64 yuvarla(double deger);
// Bytes as kilobytes of 1,024, rounded as above.
qint64 kb(qint64 bayt);
// One line of compact JSON for failure texts.
QString duz(const json::Deger& deger);
// `bayt` decoded strictly as UTF-8 (a leading BOM kept as a character); an
// invalid sequence throws dosya::DosyaHatasi naming `yol`.
QString utf8_kati(const QByteArray& bayt, const QString& yol);

// The step bodies, in the order they run.
json::Deger surum_ve_sozluk();
json::Deger turkce_ceviri(Baglam& b);
json::Deger taslaklar();
json::Deger ornek_belge(Baglam& b);
json::Deger pdf_yaz(Baglam& b);
json::Deger docx_yaz(Baglam& b);
json::Deger yayin(Baglam& b);
json::Deger baglar(Baglam& b);
json::Deger pencere(Baglam& b);

// The nine steps of a run over `b`.
std::vector<Adim> adimlar(Baglam& b);

// Runs the steps of `tablo` and writes the report to `rapor`; 0 when every
// step passed, else 1. Errors writing the report leave it.
int calistir(const std::vector<Adim>& tablo, const QString& rapor);

// The smoke test. `program` is the process's first argument, the only one the
// application object gets when the run has to create it.
int duman(const QString& rapor, const QString& program);

}  // namespace nv::kurulum::duman
