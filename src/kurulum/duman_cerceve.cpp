// The step frame the bodies share: the shared record, the check exception,
// rounding and failure texts.
#include "kurulum/duman.h"

#include <QStringDecoder>

#include <cmath>

#include "nv/dosya.h"

namespace nv::kurulum::duman {

std::shared_ptr<belge::Belge> Ortak::belge() const
{
    // Fails with a named key instead of handing out a null pointer; belge_var() asks without
    // throwing.
    if (!belge_)
        throw std::out_of_range("s: 'belge' yok");
    return belge_;
}

// Replaces an earlier document, which lives on only while someone else still holds it.
void Ortak::belge_koy(std::shared_ptr<belge::Belge> belge) { belge_ = std::move(belge); }

bool Ortak::belge_var() const { return static_cast<bool>(belge_); }

json::Deger& Ortak::iletiler()
{
    if (!iletiler_)
        throw std::out_of_range("s: 'iletiler' yok");
    return *iletiler_;
}

// Creates the list at the first call and returns the same one afterwards, while iletiler() throws
// as long as none exists.
json::Deger& Ortak::iletiler_ac()
{
    if (!iletiler_)
        iletiler_ = json::Deger::array();
    return *iletiler_;
}

bool Ortak::iletiler_var() const { return iletiler_.has_value(); }

// `utf8_` is made from `metin_`, so `metin_` has to be declared first. Keeping the UTF-8 text as a
// member lets what() return a pointer that lives as long as the exception.
DenetimHatasi::DenetimHatasi(QString metin, const char* dosya, int satir)
    : metin_(std::move(metin)), utf8_(metin_.toStdString()), dosya_(dosya), satir_(satir)
{
}

const char* DenetimHatasi::what() const noexcept { return utf8_.c_str(); }

qint64 yuvarla(double deger)
{
    // std::nearbyint in the default rounding mode: halves go to the even neighbour.
    return static_cast<qint64>(std::nearbyint(deger));
}

// 1536 bytes are 1.5 and give 2; 2560 bytes are 2.5 and also give 2.
qint64 kb(qint64 bayt) { return yuvarla(static_cast<double>(bayt) / 1024.0); }

QString duz(const json::Deger& deger)
{
    json::YazmaSecenekleri s;
    s.bicim = json::Bicim::Duz;
    return QString::fromStdString(json::yaz(deger, s));
}

QString utf8_kati(const QByteArray& bayt, const QString& yol)
{
    // With this flag a leading byte order mark stays in the text as a character instead of being
    // dropped.
    QStringDecoder cozucu(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // Decoding happens on the conversion to QString, so hasError() may be asked only after this
    // line.
    const QString metin = cozucu.decode(bayt);
    if (cozucu.hasError())
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, yol,
                                 QStringLiteral("Geçerli UTF-8 değil: ") + yol);
    return metin;
}

}  // namespace nv::kurulum::duman
