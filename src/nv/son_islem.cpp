#include "nv/son_islem.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <QXmlStreamReader>

#include <qpdf/Buffer.hh>
#include <qpdf/InputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "nv/belge.h"
#include "nv/docx.h"
#include "nv/dosya.h"
#include "nv/kaynak.h"
#include "nv/metin.h"
#include "nv/nv.h"
#include "nv/resim_akisi.h"
#include "nv/son_islem_ic.h"
#include "nv/zaman.h"

namespace nv::son_islem {

const QHash<QString, QString> DIL_KODU{{QStringLiteral("tr"), QStringLiteral("tr-TR")},
                                       {QStringLiteral("en"), QStringLiteral("en-US")}};
const QString PDFA = QString::number(PDFA_PART) + QLatin1Char('b');
const QString _HEX = QStringLiteral("<([0-9A-Fa-f]+)>");
const QStringList YAZI_TIPI_DOSYASI{QStringLiteral("/FontFile"), QStringLiteral("/FontFile2"),
                                    QStringLiteral("/FontFile3")};

namespace {

using Nesne = QPDFObjectHandle;

// Longest run of codes a ToUnicode range or a width-table range contributes.
constexpr uint64_t ARALIK_SINIRI = 65536;
constexpr uint64_t KOD_SINIRI = 0xFFFFFFFFull;

const QString SIFRELI = QString::fromUtf8("şifreli dosya");

// A file whose structure is not what the PDF standard prescribes (a missing
// or wrongly typed entry the checks must read).
class YapiHatasi : public SonIslemHatasi {
public:
    using SonIslemHatasi::SonIslemHatasi;
};

std::string u8(const QString& s) { return s.toStdString(); }
QString q8(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

[[noreturn]] void yapi(const QString& ne)
{
    throw YapiHatasi(QString::fromUtf8("PDF dosyasının yapısı bozuk: %1.").arg(ne));
}

// The text form of a value: a text string's text, a name with its slash, a
// number in decimal, anything else in PDF syntax.
QString metin_bicimi(Nesne v)
{
    if (v.isString())
        return q8(v.getUTF8Value());
    if (v.isName())
        return q8(v.getName());
    if (v.isInteger())
        return QString::number(v.getIntValue());
    if (v.isReal())
        return q8(v.getRealValue());
    if (v.isBool())
        return v.getBoolValue() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.isNull())
        return QStringLiteral("None");
    return q8(v.unparseResolved());
}

// A number as an integer, a real one losing its fraction.
int64_t tamsayi(Nesne v)
{
    if (v.isInteger())
        return v.getIntValue();
    if (v.isReal())
        return static_cast<int64_t>(v.getNumericValue());
    yapi(QStringLiteral("sayı beklenen yerde başka bir değer var"));
}

double sayi(Nesne v)
{
    if (!v.isNumber())
        yapi(QStringLiteral("sayı beklenen yerde başka bir değer var"));
    return v.getNumericValue();
}

// A short, stable name of the kind of an error met while reading a PDF.
QString hata_turu(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const QPDFSystemError& h) {
        if (h.getErrno() == ENOENT)
            return QStringLiteral("dosya yok");
        if (h.getErrno() == EACCES || h.getErrno() == EPERM)
            return QString::fromUtf8("erişim yok");
        return QStringLiteral("sistem");
    } catch (const QPDFExc& h) {
        switch (h.getErrorCode()) {
        case qpdf_e_password:
            return QStringLiteral("parola");
        case qpdf_e_damaged_pdf:
            return QStringLiteral("bozuk dosya");
        case qpdf_e_pages:
            return QString::fromUtf8("sayfa ağacı");
        case qpdf_e_object:
            return QStringLiteral("nesne");
        case qpdf_e_unsupported:
            return QStringLiteral("desteklenmiyor");
        case qpdf_e_system:
            return QStringLiteral("sistem");
        default:
            return QStringLiteral("pdf");
        }
    } catch (const dosya::DosyaHatasi& h) {
        if (h.tur() == dosya::DosyaHatasi::Tur::Yok)
            return h.sistem() ? QStringLiteral("dosya yok") : QString::fromUtf8("sıradan bir dosya değil");
        if (h.sistem() == EACCES || h.sistem() == EPERM)
            return QString::fromUtf8("erişim yok");
        return QStringLiteral("sistem");
    } catch (const YapiHatasi&) {
        return QString::fromUtf8("yapı");
    } catch (const std::bad_alloc&) {
        return QStringLiteral("bellek");
    } catch (const std::exception&) {
        return QStringLiteral("genel");
    } catch (...) {
        return QStringLiteral("bilinmeyen");
    }
}

bool parola_hatasi(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const QPDFExc& h) {
        return h.getErrorCode() == qpdf_e_password;
    } catch (...) {
        return false;
    }
}

// A reader on a file, lenient (repairable damage is repaired), without a
// password, its warnings kept to itself (below).
std::shared_ptr<QPDF> okuyucu(const QString& yol);

// The same for files post-processing must read: failures become one Turkish
// sentence naming the file.
std::shared_ptr<QPDF> ac(const QString& yol, const QString& ne)
{
    try {
        return okuyucu(yol);
    } catch (...) {
        throw SonIslemHatasi(QString::fromUtf8("%1 okunamadı: %2 (%3).").arg(ne, yol, hata_turu(std::current_exception())));
    }
}

// A PDF read through an open descriptor at absolute offsets (pread): the
// file the descriptor was opened on, whatever has taken its name since, and
// no shared file position with any other user of the descriptor.
class TanitKaynagi : public InputSource {
public:
    TanitKaynagi(int fd, std::string ad) : fd_(fd), ad_(std::move(ad)) {}

    std::string const& getName() const override { return ad_; }
    qpdf_offset_t tell() override { return konum_; }
    void rewind() override { konum_ = 0; }
    void unreadCh(char) override
    {
        if (konum_ > 0)
            --konum_;
    }
    void seek(qpdf_offset_t yer, int nereden) override
    {
        qpdf_offset_t yeni = yer;
        if (nereden == SEEK_CUR)
            yeni = konum_ + yer;
        else if (nereden == SEEK_END)
            yeni = boyut() + yer;
        if (yeni < 0)
            throw std::runtime_error(ad_ + ": seek before the start of the file");
        konum_ = yeni;
    }
    size_t read(char* tampon, size_t uzunluk) override
    {
        last_offset = konum_;
        size_t okunan = 0;
        while (okunan < uzunluk) {
            const ssize_t n = ::pread(fd_, tampon + okunan, uzunluk - okunan, static_cast<off_t>(konum_ + okunan));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw QPDFSystemError(ad_ + ": read", errno);
            }
            if (n == 0)
                break;
            okunan += static_cast<size_t>(n);
        }
        konum_ += static_cast<qpdf_offset_t>(okunan);
        return okunan;
    }
    // The offset of the next end of line from the current position; the
    // position moves past the run of line-end characters there.
    qpdf_offset_t findAndSkipNextEOL() override
    {
        char tampon[4096];
        qpdf_offset_t bulunan = -1;
        while (true) {
            const ssize_t n = ::pread(fd_, tampon, sizeof tampon, static_cast<off_t>(konum_));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                throw QPDFSystemError(ad_ + ": read", errno);
            }
            if (n == 0)
                return bulunan < 0 ? konum_ : bulunan;
            for (ssize_t i = 0; i < n; ++i) {
                const bool eol = tampon[i] == '\r' || tampon[i] == '\n';
                if (bulunan < 0) {
                    if (eol)
                        bulunan = konum_ + i;
                } else if (!eol) {
                    konum_ += i;
                    return bulunan;
                }
            }
            konum_ += n;
        }
    }

private:
    qpdf_offset_t boyut() const
    {
        struct stat s {};
        if (::fstat(fd_, &s) != 0)
            throw QPDFSystemError(ad_ + ": stat", errno);
        return static_cast<qpdf_offset_t>(s.st_size);
    }

    int fd_;
    std::string ad_;
    qpdf_offset_t konum_ = 0;
};

// A reader as above on the file open at `fd`; the descriptor stays the
// caller's and must outlive the reader.
std::shared_ptr<QPDF> okuyucu_tanittan(int fd, const QString& yol)
{
    auto q = std::make_shared<QPDF>();
    q->setSuppressWarnings(true);
    q->processInputSource(std::make_shared<TanitKaynagi>(fd, QFile::encodeName(yol).toStdString()));
    return q;
}

// The file at `yol` is opened once, without blocking, and read only when it
// is a regular file (a pipe swapped in at the name is never waited for);
// the reader reads that file through its descriptor, which it keeps open.
std::shared_ptr<QPDF> okuyucu(const QString& yol)
{
    auto f = std::make_shared<dosya::AcikDosya>(yol);
    std::shared_ptr<QPDF> q(new QPDF, [f](QPDF* p) { delete p; });
    q->setSuppressWarnings(true);
    q->processInputSource(std::make_shared<TanitKaynagi>(f->tanitici(), QFile::encodeName(yol).toStdString()));
    return q;
}

// A reader on an attachment's bytes as the write read them; the reader keeps
// them until it goes.
std::shared_ptr<QPDF> okuyucu_bayttan(const std::shared_ptr<const kaynak::EkBaytlari>& v, const QString& yol)
{
    std::shared_ptr<QPDF> q(new QPDF, [v](QPDF* p) { delete p; });
    q->setSuppressWarnings(true);
    const std::string ad = QFile::encodeName(yol).toStdString();
    q->processMemoryFile(ad.c_str(), v->bayt.constData(), static_cast<size_t>(v->bayt.size()));
    return q;
}

// Name of a font for the embedding check: /BaseFont without its leading
// slashes, "?" without one.
QString gomme_adi(Nesne yazi)
{
    Nesne ad = yazi.getKey("/BaseFont");
    if (ad.isNull())
        return QStringLiteral("?");
    QString s = metin_bicimi(ad);
    int i = 0;
    while (i < s.size() && s[i] == QLatin1Char('/'))
        ++i;
    return s.mid(i);
}

bool gomulu_mu(Nesne karar)
{
    Nesne tanim = karar.getKey("/FontDescriptor");
    if (tanim.isNull())
        return false;
    if (!tanim.isDictionary())
        yapi(QStringLiteral("/FontDescriptor bir sözlük değil"));
    for (const QString& k : YAZI_TIPI_DOSYASI)
        if (tanim.hasKey(u8(k)))
            return true;
    return false;
}

// The first descendant font of a Type0 font, followed.
Nesne torun(Nesne yazi)
{
    Nesne d = yazi.getKey("/DescendantFonts");
    if (!d.isArray())
        yapi(QStringLiteral("Type0 yazı tipinin /DescendantFonts dizisi yok"));
    if (d.getArrayNItems() < 1)
        yapi(QStringLiteral("Type0 yazı tipinin /DescendantFonts dizisi boş"));
    Nesne t = d.getArrayItem(0);
    if (!t.isDictionary())
        yapi(QStringLiteral("Type0 yazı tipinin alt yazı tipi bir sözlük değil"));
    return t;
}

// A resource sub-dictionary (/Font, /XObject) as a map; empty when absent.
std::map<std::string, Nesne> alt_sozluk(Nesne kaynak, const char* anahtar)
{
    Nesne d = kaynak.getKey(anahtar);
    if (d.isNull())
        return {};
    if (!d.isDictionary())
        yapi(QString::fromUtf8("%1 bir sözlük değil").arg(QLatin1String(anahtar)));
    return d.getDictAsMap();
}

// The embedding walk of one file: the resources of every page, and of every
// form reached from them, each object once.
void kaynak_gez(Nesne ilk, std::set<QString>& adlar, std::set<QPDFObjGen>& gorulen)
{
    std::vector<Nesne> is{ilk};
    while (!is.empty()) {
        Nesne kaynak = is.back();
        is.pop_back();
        if (kaynak.isNull())
            continue;
        if (!kaynak.isDictionary())
            yapi(QStringLiteral("/Resources bir sözlük değil"));
        if (kaynak.getKeys().empty())
            continue;
        for (auto& [_, deger] : alt_sozluk(kaynak, "/Font")) {
            if (deger.isIndirect() && !gorulen.insert(deger.getObjGen()).second)
                continue;
            Nesne yazi = deger;
            if (yazi.isNull())
                continue;
            if (!yazi.isDictionary())
                yapi(QStringLiteral("yazı tipi bir sözlük değil"));
            Nesne tur = yazi.getKey("/Subtype");
            if (tur.isNameAndEquals("/Type3"))
                continue;
            Nesne karar = tur.isNameAndEquals("/Type0") ? torun(yazi) : yazi;
            if (!gomulu_mu(karar))
                adlar.insert(gomme_adi(yazi));
        }
        for (auto& [_, deger] : alt_sozluk(kaynak, "/XObject")) {
            if (deger.isIndirect() && !gorulen.insert(deger.getObjGen()).second)
                continue;
            if (deger.isStream() && deger.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
                is.push_back(deger.getDict().getKey("/Resources"));
        }
    }
}

// The appearance streams of a page's annotations (normal, rollover and down
// appearance, each a form or a dictionary of forms by state) are forms the
// file uses as well: their resources are walked like a page's, each stream
// once.
void gorunumleri_gez(Nesne sayfa, std::set<QString>& adlar, std::set<QPDFObjGen>& gorulen)
{
    Nesne notlar = sayfa.getKey("/Annots");
    if (!notlar.isArray())
        return;
    for (Nesne not_ : notlar.getArrayAsVector()) {
        if (!not_.isDictionary())
            continue;
        Nesne gorunum = not_.getKey("/AP");
        if (!gorunum.isDictionary())
            continue;
        for (const char* tur : {"/N", "/R", "/D"}) {
            Nesne g = gorunum.getKey(tur);
            std::vector<Nesne> akislar;
            if (g.isStream()) {
                akislar.push_back(g);
            } else if (g.isDictionary()) {
                for (auto& [_, durum] : g.getDictAsMap())
                    if (durum.isStream())
                        akislar.push_back(durum);
            }
            for (Nesne a : akislar) {
                if (a.isIndirect() && !gorulen.insert(a.getObjGen()).second)
                    continue;
                kaynak_gez(a.getDict().getKey("/Resources"), adlar, gorulen);
            }
        }
    }
}

// Adds the codes lo..hi (at most ARALIK_SINIRI of them, none above 32 bits).
void aralik_ekle(std::set<uint32_t>& s, int64_t lo, int64_t hi)
{
    if (hi < lo || hi < 0)
        return;
    if (lo < 0)
        lo = 0;
    uint64_t son = std::min<uint64_t>(static_cast<uint64_t>(hi), static_cast<uint64_t>(lo) + ARALIK_SINIRI - 1);
    son = std::min(son, KOD_SINIRI);
    for (uint64_t c = static_cast<uint64_t>(lo); c <= son; ++c)
        s.insert(static_cast<uint32_t>(c));
}

// The CIDs a width table lists; an absent table gives none.
std::set<uint32_t> w_cidleri(Nesne w)
{
    std::set<uint32_t> s;
    if (w.isNull())
        return s;
    if (!w.isArray())
        yapi(QStringLiteral("/W bir dizi değil"));
    const int n = w.getArrayNItems();
    int i = 0;
    while (i < n) {
        const int64_t c = tamsayi(w.getArrayItem(i));
        if (i + 1 < n && w.getArrayItem(i + 1).isArray()) {
            const int m = w.getArrayItem(i + 1).getArrayNItems();
            if (m > 0)
                aralik_ekle(s, c, c + m - 1);
            i += 2;
        } else {
            if (i + 1 >= n)
                yapi(QStringLiteral("/W dizisi tek bir sayıyla bitiyor"));
            aralik_ekle(s, c, tamsayi(w.getArrayItem(i + 1)));
            i += 3;
        }
    }
    return s;
}

// Python's str.splitlines on Latin-1 text.
QStringList satirlar(const QString& s)
{
    QStringList l;
    int bas = 0;
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const ushort c = s[i].unicode();
        if (c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x1C || c == 0x1D || c == 0x1E || c == 0x85) {
            l << s.mid(bas, i - bas);
            if (c == '\r' && i + 1 < n && s[i + 1] == QLatin1Char('\n'))
                ++i;
            bas = i + 1;
        }
    }
    if (bas < n)
        l << s.mid(bas);
    return l;
}

// The codes on one line, in order; a code wider than 32 bits is kept as
// none so that the positions of the others stay.
std::vector<std::optional<uint32_t>> kodlar(const QString& satir)
{
    static const QRegularExpression hex(_HEX);
    std::vector<std::optional<uint32_t>> l;
    auto it = hex.globalMatch(satir);
    while (it.hasNext()) {
        QString d = it.next().captured(1);
        int i = 0;
        while (i < d.size() - 1 && d[i] == QLatin1Char('0'))
            ++i;
        d = d.mid(i);
        if (d.size() > 8) {
            l.push_back(std::nullopt);
            continue;
        }
        l.push_back(static_cast<uint32_t>(d.toULongLong(nullptr, 16)));
    }
    return l;
}

// The sections between `bas` and `son` keywords, left to right, without overlap.
QStringList bolumler(const QString& metin, const QString& bas, const QString& son)
{
    QStringList l;
    int i = 0;
    while (true) {
        const int b = metin.indexOf(bas, i);
        if (b < 0)
            break;
        const int s = metin.indexOf(son, b + bas.size());
        if (s < 0)
            break;
        l << metin.mid(b + bas.size(), s - b - bas.size());
        i = s + son.size();
    }
    return l;
}

// ---------------------------------------------------------------- outline

struct OutlineOgesi {
    QString baslik;
    Nesne hedef;  // destination array
    bool acik = false;
    std::vector<int> cocuklar;
};

int gorunen(const std::vector<OutlineOgesi>& ogeler, int i)
{
    int n = 0;
    for (int c : ogeler[static_cast<size_t>(i)].cocuklar)
        n += 1 + (ogeler[static_cast<size_t>(c)].acik ? gorunen(ogeler, c) : 0);
    return n;
}

// Builds the outline objects for items `kok` (top level) and returns the
// outline dictionary, or null when there are no items.
Nesne outline_yap(QPDF& w, const std::vector<OutlineOgesi>& ogeler, const std::vector<int>& kok)
{
    if (kok.empty())
        return Nesne::newNull();
    std::vector<Nesne> nesne;
    nesne.reserve(ogeler.size());
    for (const OutlineOgesi& o : ogeler) {
        Nesne d = Nesne::newDictionary();
        d.replaceKey("/Title", Nesne::newUnicodeString(u8(o.baslik)));
        d.replaceKey("/Dest", o.hedef);
        nesne.push_back(w.makeIndirectObject(d));
    }
    Nesne kokn = w.makeIndirectObject(Nesne::newDictionary());
    kokn.replaceKey("/Type", Nesne::newName("/Outlines"));
    auto bagla = [&](Nesne ebeveyn, const std::vector<int>& cocuklar) {
        for (size_t j = 0; j < cocuklar.size(); ++j) {
            Nesne c = nesne[static_cast<size_t>(cocuklar[j])];
            c.replaceKey("/Parent", ebeveyn);
            if (j > 0)
                c.replaceKey("/Prev", nesne[static_cast<size_t>(cocuklar[j - 1])]);
            if (j + 1 < cocuklar.size())
                c.replaceKey("/Next", nesne[static_cast<size_t>(cocuklar[j + 1])]);
        }
        if (!cocuklar.empty()) {
            ebeveyn.replaceKey("/First", nesne[static_cast<size_t>(cocuklar.front())]);
            ebeveyn.replaceKey("/Last", nesne[static_cast<size_t>(cocuklar.back())]);
        }
    };
    bagla(kokn, kok);
    for (size_t i = 0; i < ogeler.size(); ++i) {
        const OutlineOgesi& o = ogeler[i];
        bagla(nesne[i], o.cocuklar);
        const int n = gorunen(ogeler, static_cast<int>(i));
        if (n > 0)
            nesne[i].replaceKey("/Count", Nesne::newInteger(o.acik ? n : -n));
    }
    int toplam = 0;
    for (int i : kok)
        toplam += 1 + (ogeler[static_cast<size_t>(i)].acik ? gorunen(ogeler, i) : 0);
    kokn.replaceKey("/Count", Nesne::newInteger(toplam));
    return kokn;
}

Nesne xyz(Nesne sayfa, double sol, double ust)
{
    return Nesne::newArray({sayfa, Nesne::newName("/XYZ"), Nesne::newReal(sol, 4), Nesne::newReal(ust, 4),
                            Nesne::newNull()});
}

QString sayi_metni(double x)
{
    return q8(QUtil::double_to_string(x, 6));
}

// The sRGB profile the output intent refers to when the raw file has none.
QByteArray srgb_profili()
{
    for (const char* yol : {"/usr/share/color/icc/sRGB.icc", "/usr/share/color/icc/colord/sRGB.icc"}) {
        QFile f(QString::fromLatin1(yol));
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
    }
    throw SonIslemHatasi(QString::fromUtf8("sRGB renk profili bulunamadı (icc-profiles-free paketi kurulu değil)."));
}

// Exactly one output intent: the first one the raw file carries, or an sRGB one.
void cikis_amaci(QPDF& w)
{
    Nesne kok = w.getRoot();
    Nesne amaclar = kok.getKey("/OutputIntents");
    if (amaclar.isArray() && amaclar.getArrayNItems() > 0) {
        if (amaclar.getArrayNItems() > 1)
            kok.replaceKey("/OutputIntents", Nesne::newArray({amaclar.getArrayItem(0)}));
        return;
    }
    Nesne profil = Nesne::newStream(&w, srgb_profili().toStdString());
    profil.getDict().replaceKey("/N", Nesne::newInteger(3));
    Nesne amac = Nesne::newDictionary();
    amac.replaceKey("/Type", Nesne::newName("/OutputIntent"));
    amac.replaceKey("/S", Nesne::newName("/GTS_PDFA1"));
    amac.replaceKey("/OutputConditionIdentifier", Nesne::newUnicodeString("sRGB IEC61966-2.1"));
    amac.replaceKey("/Info", Nesne::newUnicodeString("sRGB IEC61966-2.1"));
    amac.replaceKey("/DestOutputProfile", profil);
    kok.replaceKey("/OutputIntents", Nesne::newArray({w.makeIndirectObject(amac)}));
}

// A value for the XMP packet: the characters XML does not allow dropped (as
// the Word writer does), the five special ones escaped.
QString xml_kacis(const QString& s)
{
    QString r = docx::xml_temiz(s);
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    r.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    r.replace(QLatin1Char('\''), QLatin1String("&#x27;"));
    return r;
}

// The data of the raster image streams, handed to the writer when it writes
// them: shared with the image cache, never copied into the PDF object.
class ResimVerisi : public QPDFObjectHandle::StreamDataProvider {
public:
    void ekle(QPDFObjGen og, const QByteArray& veri) { veriler_[og] = veri; }
    void provideStreamData(QPDFObjGen const& og, Pipeline* p) override
    {
        const QByteArray& v = veriler_.at(og);
        p->write(reinterpret_cast<const unsigned char*>(v.constData()), static_cast<size_t>(v.size()));
        p->finish();
    }

private:
    std::map<QPDFObjGen, QByteArray> veriler_;
};

// A stream of prepared image data: written as it is (never decoded or
// compressed again by the writer).
Nesne resim_akisi_(QPDF& w, const std::shared_ptr<ResimVerisi>& sp, const QByteArray& veri, bool dct, int renk,
                   int bit, bool ongorucu, int gen, int yuk)
{
    Nesne akis = Nesne::newStream(&w);
    Nesne parametre = Nesne::newNull();
    if (ongorucu) {
        parametre = Nesne::newDictionary();
        parametre.replaceKey("/Predictor", Nesne::newInteger(15));
        parametre.replaceKey("/Colors", Nesne::newInteger(renk));
        parametre.replaceKey("/BitsPerComponent", Nesne::newInteger(bit));
        parametre.replaceKey("/Columns", Nesne::newInteger(gen));
    }
    akis.replaceStreamData(sp, Nesne::newName(dct ? "/DCTDecode" : "/FlateDecode"), parametre);
    sp->ekle(akis.getObjGen(), veri);
    akis.setFilterOnWrite(false);
    Nesne d = akis.getDict();
    d.replaceKey("/Type", Nesne::newName("/XObject"));
    d.replaceKey("/Subtype", Nesne::newName("/Image"));
    d.replaceKey("/Width", Nesne::newInteger(gen));
    d.replaceKey("/Height", Nesne::newInteger(yuk));
    d.replaceKey("/ColorSpace", Nesne::newName(renk == 1 ? "/DeviceGray" : "/DeviceRGB"));
    d.replaceKey("/BitsPerComponent", Nesne::newInteger(bit));
    return akis;
}

// The image XObject of a prepared image, with its soft mask when it has one.
Nesne resim_nesnesi(QPDF& w, const std::shared_ptr<ResimVerisi>& sp, const resim_akisi::Resim& r)
{
    const resim_akisi::Veri& v = r.veri();
    Nesne resim = resim_akisi_(w, sp, v.akis, v.dct, v.renk, v.bit, v.ongorucu, r.genislik(), r.yukseklik());
    if (!v.maske.isEmpty())
        resim.getDict().replaceKey("/SMask",
                                   resim_akisi_(w, sp, v.maske, false, 1, 8, true, r.genislik(), r.yukseklik()));
    return resim;
}

// The top edge of a page's media box; `yoksa` when it has no readable one.
double sayfa_ustu(Nesne s, double yoksa)
{
    Nesne kutu = QPDFPageObjectHelper(s).getMediaBox(false);
    if (!kutu.isArray() || kutu.getArrayNItems() != 4 || !kutu.getArrayItem(1).isNumber() ||
        !kutu.getArrayItem(3).isNumber())
        return yoksa;
    return std::max(kutu.getArrayItem(1).getNumericValue(), kutu.getArrayItem(3).getNumericValue());
}

// The dictionary under `anahtar` in `ust` as `ust`'s own: made when missing,
// a shared (indirect) one copied first.
Nesne kendi_sozlugu(Nesne ust, const char* anahtar)
{
    Nesne d = ust.getKey(anahtar);
    if (!d.isDictionary())
        d = Nesne::newDictionary();
    else if (d.isIndirect())
        d = d.shallowCopy();
    else
        return d;
    ust.replaceKey(anahtar, d);
    return d;
}

// A page's own /XObject dictionary (shared ones are copied first).
Nesne xobject_sozlugu(Nesne s)
{
    QPDFPageObjectHelper ph(s);
    Nesne kaynak = ph.getAttribute("/Resources", true);
    if (!kaynak.isDictionary() || kaynak.isIndirect()) {
        kaynak = kaynak.isDictionary() ? kaynak.shallowCopy() : Nesne::newDictionary();
        s.replaceKey("/Resources", kaynak);
    }
    return kendi_sozlugu(kaynak, "/XObject");
}

}  // namespace

QString dil_etiketi(const QString& dil) { return DIL_KODU.value(dil, dil); }

// ---------------------------------------------------------------- font checks

namespace {

// ---------------------------------------------------------------- PDF/A obstacles

// How deep forms, patterns, fonts, soft masks and action chains may nest
// before the file is taken as one that cannot be checked.
constexpr int DERINLIK_SINIRI = 48;

// Reads content-stream bytes as they are decoded, without holding them, for
// what sets device colour (k, K, rg, RG, and cs/CS with a device colour space
// named in place) and for the device colour and interpolation of inline
// images. Tokens are kept only as long as these need (longer ones are none of
// them); strings, comments and the data of inline images are skipped.
class IcerikTarayici : public Pipeline {
public:
    IcerikTarayici() : Pipeline("icerik", nullptr) {}

    bool cmyk = false, rgb = false, ara_deger = false;

    // A new stream starts: no token, string or image runs on from the last.
    void bastan()
    {
        durum_ = Durum::Bos;
        uzun_ = 0;
        son_ = Son::Yok;
        bi_ = false;
    }
    void write(unsigned char const* v, size_t n) override
    {
        const unsigned char* p = v;
        const unsigned char* const bit = v + n;
        while (p < bit) {
            switch (durum_) {
            case Durum::Bos: {
                while (p < bit && sinif(*p) == BOSLUK)
                    ++p;
                if (p == bit)
                    return;
                const unsigned char c = *p;
                if (sinif(c) == OLAGAN) {
                    durum_ = Durum::Simge;
                    uzun_ = 0;
                    break;
                }
                ++p;
                if (c == '/') {
                    durum_ = Durum::Simge;
                    simge_[0] = '/';
                    uzun_ = 1;
                } else if (c == '%') {
                    durum_ = Durum::Yorum;
                } else if (c == '(') {
                    durum_ = Durum::Dizgi;
                    derinlik_ = 1;
                    kacis_ = false;
                    son_ = Son::Diger;
                } else if (c == '<') {
                    durum_ = Durum::Kucuk;
                } else {
                    son_ = Son::Diger;
                }
                break;
            }
            case Durum::Simge:
                while (p < bit && sinif(*p) == OLAGAN) {
                    if (uzun_ < sizeof simge_)
                        simge_[uzun_] = static_cast<char>(*p);
                    ++uzun_;
                    ++p;
                }
                if (p == bit)
                    return;  // the token may go on in the next piece
                simge_bitti();
                if (durum_ == Durum::Resim && sinif(*p) == BOSLUK)
                    ++p;  // the one white-space character after ID: the data follow
                break;
            case Durum::Yorum:
                while (p < bit && *p != '\n' && *p != '\r')
                    ++p;
                if (p < bit)
                    durum_ = Durum::Bos;
                break;
            case Durum::Dizgi:
                for (; p < bit && durum_ == Durum::Dizgi; ++p) {
                    if (kacis_)
                        kacis_ = false;
                    else if (*p == '\\')
                        kacis_ = true;
                    else if (*p == '(')
                        ++derinlik_;
                    else if (*p == ')' && --derinlik_ == 0)
                        durum_ = Durum::Bos;
                }
                break;
            case Durum::Kucuk:
                if (*p == '<') {  // a dictionary opens
                    ++p;
                    durum_ = Durum::Bos;
                    son_ = Son::Diger;
                } else {
                    durum_ = Durum::Onaltili;
                }
                break;
            case Durum::Onaltili:
                while (p < bit && *p != '>')
                    ++p;
                if (p < bit) {
                    ++p;
                    durum_ = Durum::Bos;
                    son_ = Son::Diger;
                }
                break;
            case Durum::Resim:
                // The data end at white space, "EI" and white space or a delimiter.
                for (; p < bit; ++p) {
                    const unsigned char c = *p;
                    if (resim_ == 3 && sinif(c) != OLAGAN) {
                        durum_ = Durum::Bos;
                        son_ = Son::Diger;
                        break;
                    }
                    if (sinif(c) == BOSLUK)
                        resim_ = 1;
                    else if (resim_ == 1 && c == 'E')
                        resim_ = 2;
                    else if (resim_ == 2 && c == 'I')
                        resim_ = 3;
                    else
                        resim_ = 0;
                }
                break;
            }
        }
    }
    void finish() override
    {
        if (durum_ == Durum::Simge)
            simge_bitti();
        durum_ = Durum::Bos;
    }

private:
    enum class Durum : uint8_t { Bos, Yorum, Dizgi, Kucuk, Onaltili, Simge, Resim };
    // The token before: only the names an operator or a value after them
    // turns into something to report.
    enum class Son : uint8_t { Yok, Cmyk, Rgb, AraDeger, Diger };
    enum Sinif : uint8_t { OLAGAN, BOSLUK, AYIRAC };

    static Sinif sinif(unsigned char c)
    {
        static const std::array<Sinif, 256> tablo = [] {
            std::array<Sinif, 256> t{};
            for (unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'})
                t[c] = BOSLUK;
            for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
                t[c] = AYIRAC;
            return t;
        }();
        return tablo[c];
    }
    void simge_bitti()
    {
        durum_ = Durum::Bos;
        if (uzun_ > sizeof simge_) {  // longer than anything looked for
            son_ = Son::Diger;
            return;
        }
        std::string_view t(simge_, uzun_);
        std::string cozulmus;
        if (t[0] == '/' && t.find('#') != std::string_view::npos) {
            // A name with #xx escapes, decoded.
            for (size_t i = 0; i < t.size(); ++i) {
                unsigned char kod = 0;
                if (t[i] == '#' && i + 2 < t.size() &&
                    std::from_chars(t.data() + i + 1, t.data() + i + 3, kod, 16).ptr == t.data() + i + 3) {
                    cozulmus += static_cast<char>(kod);
                    i += 2;
                } else {
                    cozulmus += t[i];
                }
            }
            t = cozulmus;
        }
        Son yeni = Son::Diger;
        if (t[0] == '/') {
            if (t == "/DeviceCMYK" || (bi_ && t == "/CMYK"))
                yeni = Son::Cmyk;
            else if (t == "/DeviceRGB" || (bi_ && t == "/RGB"))
                yeni = Son::Rgb;
            else if (bi_ && (t == "/I" || t == "/Interpolate"))
                yeni = Son::AraDeger;
            // In an inline image's dictionary a device space may stand as
            // the value of /CS or inside its array.
            if (bi_ && yeni == Son::Cmyk)
                cmyk = true;
            else if (bi_ && yeni == Son::Rgb)
                rgb = true;
        } else if (bi_) {
            // An inline image's dictionary, up to ID.
            if (t == "ID") {
                bi_ = false;
                durum_ = Durum::Resim;
                resim_ = 0;
            } else if (t == "true" && son_ == Son::AraDeger) {
                ara_deger = true;
            }
        } else if (t == "BI") {
            bi_ = true;
        } else if (t == "k" || t == "K") {
            cmyk = true;
        } else if (t == "rg" || t == "RG") {
            rgb = true;
        } else if (t == "cs" || t == "CS") {
            if (son_ == Son::Cmyk)
                cmyk = true;
            else if (son_ == Son::Rgb)
                rgb = true;
        }
        son_ = yeni;
    }

    Durum durum_ = Durum::Bos;
    Son son_ = Son::Yok;
    char simge_[48];
    size_t uzun_ = 0;
    bool bi_ = false, kacis_ = false;
    int derinlik_ = 0, resim_ = 0;
};

// What in the content of an external PDF that reaches the output bars
// PDF/A-2b: device colour the output intent does not match, transfer
// functions, interpolated images, annotations without appearance or of a
// forbidden kind, forbidden actions, additional actions (/AA) and embedded
// files. Each object is looked at once; nesting deeper than
// DERINLIK_SINIRI is an obstacle of its own, as is a stream that cannot be
// decoded.
class PdfaTarama {
public:
    // `amac_bilesen`: the number of colour components of the output
    // intent's profile (3 for sRGB), 0 when it has none.
    explicit PdfaTarama(int amac_bilesen) : amac_(amac_bilesen) {}

    const QStringList& engeller() const { return engeller_; }

    // A page as it is appended: content, resources, /AA and annotations.
    void ek_sayfasi(Nesne s)
    {
        sayfa_icerigi(s);
        if (s.hasKey("/AA"))
            ekle(QString::fromUtf8("sayfada ek eylem (/AA)"));
        Nesne notlar = s.getKey("/Annots");
        if (notlar.isArray())
            for (Nesne n : notlar.getArrayAsVector())
                not_(n, 1);
    }

    // A page as a drawing is placed: only what it draws.
    void sayfa_icerigi(Nesne s)
    {
        QPDFPageObjectHelper ph(s);
        kaynaklar(ph.getAttribute("/Resources", false), 1);
        grup(s.getKey("/Group"), 1);
        Nesne icerik = s.getKey("/Contents");
        if (icerik.isArray()) {
            for (Nesne a : icerik.getArrayAsVector())
                akis(a);
        } else {
            akis(icerik);
        }
    }

private:
    void ekle(const QString& t)
    {
        if (!engeller_.contains(t))
            engeller_ << t;
    }
    // Whether `o` is met for the first time (direct objects always are).
    bool ilk(Nesne o) { return !o.isIndirect() || gorulen_.insert(o.getObjGen()).second; }
    bool derin(int d)
    {
        if (d <= DERINLIK_SINIRI)
            return false;
        ekle(QString::fromUtf8("denetlenemeyecek kadar iç içe nesne"));
        return true;
    }
    static QString ad(Nesne n) { return n.isName() ? q8(n.getName()) : QStringLiteral("?"); }

    void cmyk()
    {
        if (amac_ != 4)
            ekle(QString::fromUtf8("çıkış amacıyla uyuşmayan DeviceCMYK renk"));
    }
    void rgb()
    {
        if (amac_ != 3)
            ekle(QString::fromUtf8("çıkış amacıyla uyuşmayan DeviceRGB renk"));
    }

    void akis(Nesne a)
    {
        if (a.isStream() && ilk(a))
            tara(a);
    }
    // A content stream, decoded piece by piece through the token reader.
    void tara(Nesne a)
    {
        tarayici_.bastan();
        bool tamam = false;
        try {
            tamam = a.pipeStreamData(&tarayici_, 0, qpdf_dl_generalized, true, false);
            tarayici_.finish();
        } catch (...) {
            tamam = false;
        }
        if (!tamam)
            ekle(QString::fromUtf8("çözülemeyen içerik akışı"));
        if (tarayici_.cmyk)
            cmyk();
        if (tarayici_.rgb)
            rgb();
        if (tarayici_.ara_deger)
            ekle(QString::fromUtf8("ara değerlemeli resim (/Interpolate)"));
        tarayici_.cmyk = tarayici_.rgb = tarayici_.ara_deger = false;
    }

    void renk_uzayi(Nesne cs, int d)
    {
        if (cs.isName()) {
            if (cs.isNameAndEquals("/DeviceCMYK"))
                cmyk();
            else if (cs.isNameAndEquals("/DeviceRGB"))
                rgb();
            return;
        }
        if (!cs.isArray() || cs.getArrayNItems() < 1 || !ilk(cs) || derin(d))
            return;
        Nesne tur = cs.getArrayItem(0);
        if (tur.isNameAndEquals("/Indexed") || tur.isNameAndEquals("/Pattern"))
            renk_uzayi(cs.getArrayItem(1), d + 1);  // the base space
        else if (tur.isNameAndEquals("/Separation") || tur.isNameAndEquals("/DeviceN"))
            renk_uzayi(cs.getArrayItem(2), d + 1);  // the alternate space
        else if (cs.getArrayNItems() == 1)
            renk_uzayi(tur, d + 1);
    }

    void grup(Nesne g, int d)
    {
        if (g.isDictionary())
            renk_uzayi(g.getKey("/CS"), d + 1);
    }

    void kaynaklar(Nesne r, int d)
    {
        if (!r.isDictionary() || !ilk(r) || derin(d))
            return;
        auto degerler = [&](const char* anahtar) {
            Nesne alt = r.getKey(anahtar);
            return alt.isDictionary() ? alt.getDictAsMap() : std::map<std::string, Nesne>{};
        };
        for (auto& [_, cs] : degerler("/ColorSpace"))
            renk_uzayi(cs, d + 1);
        for (auto& [_, gs] : degerler("/ExtGState"))
            grafik_durumu(gs, d + 1);
        for (auto& [_, p] : degerler("/Pattern"))
            desen(p, d + 1);
        for (auto& [_, sh] : degerler("/Shading"))
            golgeleme(sh, d + 1);
        for (auto& [_, x] : degerler("/XObject")) {
            if (!x.isStream())
                continue;
            Nesne tur = x.getDict().getKey("/Subtype");
            if (tur.isNameAndEquals("/Form"))
                form(x, d + 1);
            else if (tur.isNameAndEquals("/Image"))
                resim(x, d + 1);
        }
        for (auto& [_, f] : degerler("/Font"))
            if (f.isDictionary() && f.getKey("/Subtype").isNameAndEquals("/Type3"))
                type3(f, d + 1);
    }

    void form(Nesne f, int d)
    {
        if (!f.isStream() || !ilk(f) || derin(d))
            return;
        Nesne s = f.getDict();
        tara(f);
        kaynaklar(s.getKey("/Resources"), d + 1);
        grup(s.getKey("/Group"), d);
    }

    void resim(Nesne i, int d)
    {
        if (!i.isStream() || !ilk(i) || derin(d))
            return;
        Nesne s = i.getDict();
        Nesne ara = s.getKey("/Interpolate");
        if (ara.isBool() && ara.getBoolValue())
            ekle(QString::fromUtf8("ara değerlemeli resim (/Interpolate)"));
        renk_uzayi(s.getKey("/ColorSpace"), d + 1);
        for (const char* maske : {"/SMask", "/Mask"})
            if (s.getKey(maske).isStream())
                resim(s.getKey(maske), d + 1);
    }

    void grafik_durumu(Nesne gs, int d)
    {
        if (!gs.isDictionary() || !ilk(gs) || derin(d))
            return;
        if (gs.hasKey("/TR"))
            ekle(QString::fromUtf8("aktarım işlevi (/TR)"));
        if (gs.hasKey("/TR2") && !gs.getKey("/TR2").isNameAndEquals("/Default"))
            ekle(QString::fromUtf8("aktarım işlevi (/TR2)"));
        Nesne maske = gs.getKey("/SMask");
        if (maske.isDictionary())
            form(maske.getKey("/G"), d + 1);
    }

    void desen(Nesne p, int d)
    {
        if (!(p.isStream() || p.isDictionary()) || !ilk(p) || derin(d))
            return;
        Nesne s = p.isStream() ? p.getDict() : p;
        if (p.isStream()) {  // a tiling pattern draws with a content stream of its own
            tara(p);
            kaynaklar(s.getKey("/Resources"), d + 1);
        }
        golgeleme(s.getKey("/Shading"), d + 1);
        grafik_durumu(s.getKey("/ExtGState"), d + 1);
    }

    void golgeleme(Nesne sh, int d)
    {
        if (!(sh.isStream() || sh.isDictionary()) || !ilk(sh) || derin(d))
            return;
        renk_uzayi((sh.isStream() ? sh.getDict() : sh).getKey("/ColorSpace"), d + 1);
    }

    void type3(Nesne f, int d)
    {
        if (!ilk(f) || derin(d))
            return;
        kaynaklar(f.getKey("/Resources"), d + 1);
        Nesne yordamlar = f.getKey("/CharProcs");
        if (yordamlar.isDictionary())
            for (auto& [_, a] : yordamlar.getDictAsMap())
                akis(a);
    }

    void eylem(Nesne e, int d)
    {
        if (!e.isDictionary() || !ilk(e) || derin(d))
            return;
        static const std::set<std::string> yasak{"/Launch", "/Sound",  "/Movie",       "/ResetForm",
                                                  "/ImportData", "/JavaScript", "/Hide", "/SetOCGState",
                                                  "/Rendition",  "/Trans",  "/GoTo3DView"};
        static const std::set<std::string> adli{"/NextPage", "/PrevPage", "/FirstPage", "/LastPage"};
        Nesne s = e.getKey("/S");
        if (s.isName() && yasak.count(s.getName()))
            ekle(QString::fromUtf8("yasak eylem (%1)").arg(q8(s.getName())));
        else if (s.isNameAndEquals("/Named") && !(e.getKey("/N").isName() && adli.count(e.getKey("/N").getName())))
            ekle(QString::fromUtf8("yasak eylem (/Named %1)").arg(ad(e.getKey("/N"))));
        Nesne sonraki = e.getKey("/Next");
        if (sonraki.isArray()) {
            for (Nesne n : sonraki.getArrayAsVector())
                eylem(n, d + 1);
        } else {
            eylem(sonraki, d + 1);
        }
    }

    void not_(Nesne n, int d)
    {
        if (!n.isDictionary() || !ilk(n) || derin(d))
            return;
        // The kinds of ISO 32000-1 that PDF/A-2 keeps (FileAttachment only
        // for embedded files that are PDF/A themselves, which is not checked).
        static const std::set<std::string> izinli{
            "/Text",      "/Link",     "/FreeText",  "/Line",   "/Square",      "/Circle", "/Polygon",
            "/PolyLine",  "/Highlight", "/Underline", "/Squiggly", "/StrikeOut", "/Stamp", "/Caret",
            "/Ink",       "/Popup",    "/Widget",    "/PrinterMark", "/TrapNet", "/Watermark"};
        Nesne tur = n.getKey("/Subtype");
        const std::string t = tur.isName() ? tur.getName() : std::string();
        if (t == "/FileAttachment")
            ekle(QString::fromUtf8("gömülü dosya (/FileAttachment)"));
        else if (!izinli.count(t))
            ekle(QString::fromUtf8("yasak not türü (%1)").arg(ad(tur)));
        Nesne ap = n.getKey("/AP");
        if (t != "/Popup" && t != "/Link" && !ap.isDictionary())
            ekle(QString::fromUtf8("görünümü olmayan not (%1)").arg(ad(tur)));
        // An appearance dictionary may hold the normal appearance only.
        if (ap.isDictionary() && (ap.hasKey("/R") || ap.hasKey("/D")))
            ekle(QString::fromUtf8("notta normal görünümden başka görünüm (/R, /D)"));
        if (n.hasKey("/AA"))
            ekle(QString::fromUtf8("notta ek eylem (/AA)"));
        eylem(n.getKey("/A"), d + 1);
        // A widget's field, and the fields above it, act for it too (the
        // field's /AA is the widget's when the two are one object).
        if (t == "/Widget") {
            std::set<QPDFObjGen> alanlar;
            Nesne alan = n.getKey("/Parent");
            for (int i = 0; alan.isDictionary() && i < DERINLIK_SINIRI; ++i) {
                if (alan.isIndirect() && !alanlar.insert(alan.getObjGen()).second)
                    break;
                if (alan.hasKey("/AA"))
                    ekle(QString::fromUtf8("notta ek eylem (/AA)"));
                eylem(alan.getKey("/A"), d + 1);
                alan = alan.getKey("/Parent");
            }
        }
        if (ap.isDictionary()) {
            for (const char* g : {"/N", "/R", "/D"}) {
                Nesne a = ap.getKey(g);
                if (a.isStream()) {
                    form(a, d + 1);
                } else if (a.isDictionary()) {
                    for (auto& [_, durum] : a.getDictAsMap())
                        form(durum, d + 1);
                }
            }
        }
    }

    int amac_;
    QStringList engeller_;
    std::set<QPDFObjGen> gorulen_;
    IcerikTarayici tarayici_;
};

// The number of colour components of the writer's output intent profile; 0
// without one.
int amac_bileseni(QPDF& w)
{
    Nesne amaclar = w.getRoot().getKey("/OutputIntents");
    if (!amaclar.isArray() || amaclar.getArrayNItems() < 1)
        return 0;
    Nesne amac = amaclar.getArrayItem(0);
    Nesne profil = amac.isDictionary() ? amac.getKey("/DestOutputProfile") : Nesne::newNull();
    Nesne n = profil.isStream() ? profil.getDict().getKey("/N") : Nesne::newNull();
    return n.isInteger() ? static_cast<int>(n.getIntValue()) : 0;
}

// The obstacles of one external PDF: fonts not embedded (sorted) and, with
// `baska`, what else of the file bars PDF/A, read from the same reader.
QStringList gomulmemis(const std::function<std::shared_ptr<QPDF>()>& ac_,
                       const std::function<QStringList(QPDF&)>& baska = {})
{
    try {
        auto q = ac_();
        if (q->isEncrypted())
            return {SIFRELI};
        std::set<QString> adlar;
        std::set<QPDFObjGen> gorulen;
        for (Nesne sayfa : q->getAllPages()) {
            kaynak_gez(QPDFPageObjectHelper(sayfa).getAttribute("/Resources", false), adlar, gorulen);
            gorunumleri_gez(sayfa, adlar, gorulen);
        }
        std::vector<std::u32string> sirali;
        for (const QString& a : adlar) {
            const QList<uint> k = a.toUcs4();
            sirali.emplace_back(k.begin(), k.end());
        }
        std::sort(sirali.begin(), sirali.end());
        QStringList l;
        for (const std::u32string& a : sirali)
            l << QString::fromUcs4(a.data(), static_cast<int>(a.size()));
        if (baska)
            l << baska(*q);
        return l;
    } catch (...) {
        if (parola_hatasi(std::current_exception()))
            return {SIFRELI};
        return {QString::fromUtf8("okunamadı (") + hata_turu(std::current_exception()) + QLatin1Char(')')};
    }
}

}  // namespace

QStringList gomulmemis_yazi_tipleri(const QString& yol)
{
    return gomulmemis([&] { return okuyucu(yol); });
}

json::Deger tounicode_denetimi(QPDF& okuyucu)
{
    json::Deger eksik = json::Deger::array();
    std::set<QPDFObjGen> gorulen;
    int64_t dogrudan = 0;  // fonts held directly in a page's /Font, each counted where met
    for (Nesne sayfa : okuyucu.getAllPages()) {
        Nesne kaynak = QPDFPageObjectHelper(sayfa).getAttribute("/Resources", false);
        if (kaynak.isNull())
            continue;
        if (!kaynak.isDictionary())
            yapi(QStringLiteral("/Resources bir sözlük değil"));
        if (kaynak.getKeys().empty())
            continue;
        for (auto& [_, deger] : alt_sozluk(kaynak, "/Font")) {
            if (deger.isNull())  // a null entry is an absent one
                continue;
            if (deger.isIndirect()) {
                if (!gorulen.insert(deger.getObjGen()).second)
                    continue;
            } else {
                ++dogrudan;
            }
            Nesne yazi = deger;
            if (!yazi.isDictionary())
                yapi(QStringLiteral("yazı tipi bir sözlük değil"));
            if (!yazi.getKey("/Subtype").isNameAndEquals("/Type0"))
                continue;
            std::set<uint32_t> cidler = w_cidleri(torun(yazi).getKey("/W"));
            cidler.erase(0);
            std::set<uint32_t> eslenen;
            if (yazi.hasKey("/ToUnicode")) {
                Nesne tu = yazi.getKey("/ToUnicode");
                if (!tu.isStream())
                    yapi(QStringLiteral("/ToUnicode bir akış değil"));
                std::shared_ptr<Buffer> b = tu.getStreamData(qpdf_dl_all);
                eslenen = _cmap_cidleri(
                    QByteArray(reinterpret_cast<const char*>(b->getBuffer()), static_cast<int>(b->getSize())));
            }
            json::Deger ilk = json::Deger::array();
            for (uint32_t c : cidler) {
                if (eslenen.count(c))
                    continue;
                ilk.push_back(c);
                if (ilk.size() == 20)
                    break;
            }
            if (!ilk.empty()) {
                Nesne ad = yazi.getKey("/BaseFont");
                const QString adi = ad.isNull() ? QStringLiteral("None") : metin_bicimi(ad);
                eksik.push_back(json::Deger::array({json::s(adi), ilk}));
            }
        }
    }
    json::Deger r = json::Deger::object();
    r["yazi_tipi"] = static_cast<int64_t>(gorulen.size()) + dogrudan;
    r["eksik"] = eksik;
    return r;
}

std::set<uint32_t> _cmap_cidleri(const QByteArray& veri)
{
    std::set<uint32_t> s;
    const QString metin = QString::fromLatin1(veri);
    for (const QString& b : bolumler(metin, QStringLiteral("beginbfchar"), QStringLiteral("endbfchar"))) {
        for (const QString& satir : satirlar(b)) {
            const auto k = kodlar(satir);
            if (k.size() >= 2 && k[0])
                s.insert(*k[0]);
        }
    }
    for (const QString& b : bolumler(metin, QStringLiteral("beginbfrange"), QStringLiteral("endbfrange"))) {
        for (const QString& satir : satirlar(b)) {
            const auto k = kodlar(satir);
            if (k.size() < 3 || !k[0] || !k[1])
                continue;
            const int64_t lo = *k[0];
            if (satir.contains(QLatin1Char('[')))
                aralik_ekle(s, lo, lo + static_cast<int64_t>(k.size()) - 3);
            else
                aralik_ekle(s, lo, *k[1]);
        }
    }
    return s;
}

// ---------------------------------------------------------------- PDF/A and XMP

QString _xmp_tarihi(const std::optional<QString>& d)
{
    static const QRegularExpression desen(QStringLiteral(
        "\\AD:(\\d{4})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(\\d{2})([+\\-Z])?(\\d{2})?'?(\\d{2})?"));
    const QString metin = d.value_or(QString());
    const QRegularExpressionMatch m = desen.match(metin);
    if (!m.hasMatch())
        return zaman::iso_simdi();
    const QString isaret = m.captured(7);
    QString bolge;
    if (isaret.isEmpty() || isaret == QLatin1String("Z")) {
        bolge = QStringLiteral("Z");
    } else {
        const QString sa = m.captured(8).isEmpty() ? QStringLiteral("00") : m.captured(8);
        const QString dk = m.captured(9).isEmpty() ? QStringLiteral("00") : m.captured(9);
        bolge = isaret + sa + QLatin1Char(':') + dk;
    }
    return m.captured(1) + QLatin1Char('-') + m.captured(2) + QLatin1Char('-') + m.captured(3) + QLatin1Char('T') +
           m.captured(4) + QLatin1Char(':') + m.captured(5) + QLatin1Char(':') + m.captured(6) + bolge;
}

QString xmp_metni(const QHash<QString, QString>& info, const QString& dil, std::optional<int> part)
{
    auto deger = [&](const char* k) { return info.value(QLatin1String(k)); };
    auto var = [&](const char* k) { return !info.value(QLatin1String(k)).isEmpty(); };
    auto tarih = [&](const char* k) -> std::optional<QString> {
        if (!var(k))
            return std::nullopt;
        return deger(k);
    };
    const QString yaratma = _xmp_tarihi(tarih("/CreationDate"));
    const QString degisme = _xmp_tarihi(var("/ModDate") ? tarih("/ModDate") : tarih("/CreationDate"));

    QString x;
    x += QStringLiteral("<?xpacket begin='");
    x += QChar(0xFEFF);
    x += QStringLiteral("' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"");
    x += QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    x += QStringLiteral("\"><rdf:Description rdf:about=\"\" xmlns:dc=\"");
    x += QStringLiteral("http://purl.org/dc/elements/1.1/");
    x += QStringLiteral("\">");
    x += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">");
    x += xml_kacis(deger("/Title"));
    x += QStringLiteral("</rdf:li></rdf:Alt></dc:title>");
    if (var("/Author")) {
        x += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>");
        x += xml_kacis(deger("/Author"));
        x += QStringLiteral("</rdf:li></rdf:Seq></dc:creator>");
    }
    if (var("/Subject")) {
        x += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">");
        x += xml_kacis(deger("/Subject"));
        x += QStringLiteral("</rdf:li></rdf:Alt></dc:description>");
    }
    x += QStringLiteral("<dc:language><rdf:Bag><rdf:li>");
    x += xml_kacis(dil);
    x += QStringLiteral("</rdf:li></rdf:Bag></dc:language>");
    x += QStringLiteral("</rdf:Description><rdf:Description rdf:about=\"\" xmlns:pdf=\"");
    x += QStringLiteral("http://ns.adobe.com/pdf/1.3/");
    x += QLatin1Char('"');
    if (var("/Producer"))
        x += QStringLiteral(" pdf:Producer=\"") + xml_kacis(deger("/Producer")) + QLatin1Char('"');
    if (var("/Keywords"))
        x += QStringLiteral(" pdf:Keywords=\"") + xml_kacis(deger("/Keywords")) + QLatin1Char('"');
    x += QStringLiteral("/><rdf:Description rdf:about=\"\" xmlns:xmp=\"");
    x += QStringLiteral("http://ns.adobe.com/xap/1.0/");
    x += QStringLiteral("\" xmp:CreatorTool=\"");
    x += xml_kacis(deger("/Creator"));
    x += QStringLiteral("\" xmp:CreateDate=\"");
    x += yaratma;
    x += QStringLiteral("\" xmp:ModifyDate=\"");
    x += degisme;
    x += QStringLiteral("\" xmp:MetadataDate=\"");
    x += degisme;
    x += QStringLiteral("\"/><rdf:Description rdf:about=\"\" xmlns:xmpMM=\"");
    x += QStringLiteral("http://ns.adobe.com/xap/1.0/mm/");
    x += QStringLiteral("\" xmpMM:DocumentID=\"uuid:");
    x += QUuid::createUuid().toString(QUuid::WithoutBraces);
    x += QStringLiteral("\"/>");
    if (part && *part != 0) {
        x += QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"");
        x += QStringLiteral("http://www.aiim.org/pdfa/ns/id/");
        x += QStringLiteral("\" pdfaid:part=\"");
        x += QString::number(*part);
        x += QStringLiteral("\" pdfaid:conformance=\"B\"/>");
    }
    x += QStringLiteral("</rdf:RDF></x:xmpmeta><?xpacket end='w'?>");
    return x;
}

namespace {

// Whether a packet is well-formed XML.
bool iyi_bicimli(const QString& paket)
{
    QXmlStreamReader r(paket);
    while (!r.atEnd())
        r.readNext();
    return !r.hasError();
}

}  // namespace

bool pdfa_yap(QPDF& w, const QString& dil, std::optional<int> part)
{
    Nesne info = w.getTrailer().getKey("/Info");
    if (!info.isDictionary())
        throw SonIslemHatasi(QString::fromUtf8("PDF dosyasında belge bilgisi sözlüğü yok; PDF/A hazırlığı yapılamadı."));
    for (const std::string& k : info.getKeys()) {
        if (k == "/Trapped" || metin::kirp(metin_bicimi(info.getKey(k))).isEmpty())
            info.removeKey(k);
    }
    QHash<QString, QString> harita;
    for (const std::string& k : info.getKeys())
        harita.insert(q8(k), metin_bicimi(info.getKey(k)));
    QString paket = xmp_metni(harita, dil, part);
    // The identity stands only on a well-formed packet.
    bool kimlik = part && *part != 0;
    if (kimlik && !iyi_bicimli(paket)) {
        paket = xmp_metni(harita, dil, std::nullopt);
        kimlik = false;
    }

    Nesne akis = Nesne::newStream(&w, paket.toUtf8().toStdString());
    akis.getDict().replaceKey("/Type", Nesne::newName("/Metadata"));
    akis.getDict().replaceKey("/Subtype", Nesne::newName("/XML"));
    w.getRoot().replaceKey("/Metadata", akis);

    for (Nesne sayfa : w.getAllPages()) {
        Nesne notlar = sayfa.getKey("/Annots");
        if (!notlar.isArray())
            continue;
        for (Nesne n : notlar.getArrayAsVector())
            if (n.isDictionary())
                n.replaceKey("/F", Nesne::newInteger(4));
    }
    return kimlik;
}

// ---------------------------------------------------------------- isle

namespace {

// The explicit destination a named destination of `q` stands for (its name
// tree of destinations for a string, the catalog's /Dests for a name), or null
// when `q` has none of that name.
Nesne adli_hedef(QPDF& q, Nesne ad)
{
    Nesne h = Nesne::newNull();
    try {
        Nesne kok = q.getRoot();
        if (ad.isString()) {
            Nesne adlar = kok.getKey("/Names");
            Nesne agac = adlar.isDictionary() ? adlar.getKey("/Dests") : Nesne::newNull();
            if (agac.isDictionary())
                QPDFNameTreeObjectHelper(agac, q).findObject(ad.getUTF8Value(), h);
        } else if (ad.isName()) {
            Nesne eski = kok.getKey("/Dests");
            if (eski.isDictionary())
                h = eski.getKey(ad.getName());
        }
        if (h.isDictionary())
            h = h.getKey("/D");
    } catch (const std::exception&) {
        // A damaged name tree names nothing; the link stays as it was.
        return Nesne::newNull();
    }
    return h.isArray() ? h : Nesne::newNull();
}

// Replaces, in the annotations of the pages of `q` (in memory only), every
// link to a named destination (/Dest, and /D of go-to actions with their
// /Next chains, under /A and under every entry of the /AA of annotations and
// pages) by the explicit destination it stands for: once appended, a name
// would be looked up in the output's name tree, which does not hold it.
// A name the attachment does not define would find the main document's
// destination of that name there: such a link loses its target (the /Dest,
// or the go-to action that names it), the annotation itself stays; an /AA
// left without entries goes as well.
void adlari_coz(QPDF& q, const std::vector<QPDFPageObjectHelper>& sayfalar)
{
    std::set<QPDFObjGen> gorulen;
    // Whether the entry `anahtar` of `sozluk` still names a destination the
    // attachment does not define, after the names it defines were replaced.
    auto coz = [&](Nesne sozluk, const char* anahtar) {
        Nesne d = sozluk.getKey(anahtar);
        if (!d.isString() && !d.isName())
            return false;
        Nesne h = adli_hedef(q, d);
        if (h.isNull())
            return true;
        sozluk.replaceKey(anahtar, h);
        return false;
    };
    // The action under `anahtar` of `sahip`: a go-to to an undefined name
    // goes, and the actions its /Next chain holds with it (they ran only
    // after it); otherwise its chain is resolved the same way.
    auto eylem_coz = [&](Nesne sahip, const std::string& anahtar) {
        if (Nesne a = sahip.getKey(anahtar);
            a.isDictionary() && a.getKey("/S").isNameAndEquals("/GoTo") && coz(a, "/D")) {
            sahip.removeKey(anahtar);
            return;
        }
        std::vector<Nesne> eylemler{sahip.getKey(anahtar)};
        while (!eylemler.empty()) {
            Nesne e = eylemler.back();
            eylemler.pop_back();
            if (!e.isDictionary() || (e.isIndirect() && !gorulen.insert(e.getObjGen()).second))
                continue;
            Nesne sonraki = e.getKey("/Next");
            if (sonraki.isArray()) {
                // A chained go-to to an undefined name leaves the chain
                // (with the actions that follow it there).
                Nesne kalan = Nesne::newArray();
                for (Nesne n : sonraki.getArrayAsVector())
                    if (!(n.isDictionary() && n.getKey("/S").isNameAndEquals("/GoTo") && coz(n, "/D")))
                        kalan.appendItem(n);
                e.replaceKey("/Next", kalan);
                sonraki = kalan;
            } else if (sonraki.isDictionary() && sonraki.getKey("/S").isNameAndEquals("/GoTo") &&
                       coz(sonraki, "/D")) {
                e.removeKey("/Next");
                continue;
            }
            if (sonraki.isArray()) {
                for (Nesne n : sonraki.getArrayAsVector())
                    eylemler.push_back(n);
            } else {
                eylemler.push_back(sonraki);
            }
        }
    };
    // The additional actions of a page or an annotation (opening, closing,
    // entering, ...), each an action like /A.
    auto ek_eylemler = [&](Nesne sahip) {
        Nesne aa = sahip.getKey("/AA");
        if (!aa.isDictionary())
            return;
        for (const std::string& k : aa.getKeys())
            eylem_coz(aa, k);
        if (aa.getKeys().empty())
            sahip.removeKey("/AA");
    };
    for (QPDFPageObjectHelper p : sayfalar) {
        ek_eylemler(p.getObjectHandle());
        Nesne notlar = p.getObjectHandle().getKey("/Annots");
        if (!notlar.isArray())
            continue;
        for (Nesne not_ : notlar.getArrayAsVector()) {
            if (!not_.isDictionary())
                continue;
            if (coz(not_, "/Dest"))
                not_.removeKey("/Dest");
            eylem_coz(not_, "/A");
            ek_eylemler(not_);
        }
    }
}

// Appends every page of the attachment `q` to `w`, unchanged: the links of
// its annotations and the go-tos of its pages' additional actions keep
// pointing at its own pages. The pages are copied first without their
// annotations and additional actions, which follow once every page has its
// copy (a reference to a page not yet copied would become null); named
// destinations become explicit ones first.
void ek_sayfalari(QPDF& w, QPDF& q)
{
    const std::vector<QPDFPageObjectHelper> sayfalar = QPDFPageDocumentHelper(q).getAllPages();
    adlari_coz(q, sayfalar);
    static const char* const SONRA[] = {"/Annots", "/AA"};
    std::vector<std::array<Nesne, 2>> sonra;
    for (QPDFPageObjectHelper p : sayfalar) {
        Nesne s = p.getObjectHandle();
        sonra.push_back({s.getKey(SONRA[0]), s.getKey(SONRA[1])});
        for (const char* k : SONRA)
            if (s.hasKey(k))
                s.removeKey(k);
    }
    QPDFPageDocumentHelper belgeler(w);
    for (const QPDFPageObjectHelper& p : sayfalar)
        belgeler.addPage(p, false);
    const std::vector<Nesne> yeni = w.getAllPages();
    const size_t bas = yeni.size() - sayfalar.size();
    for (size_t i = 0; i < sonra.size(); ++i) {
        for (size_t j = 0; j < 2; ++j) {
            Nesne n = sonra[i][j];
            if (n.isNull())
                continue;
            if (!n.isIndirect())
                n = q.makeIndirectObject(n);
            Nesne(yeni[bas + i]).replaceKey(SONRA[j], w.copyForeignObject(n));
        }
    }
}

// The raw file read through its descriptor when one is given, else by name.
std::shared_ptr<QPDF> ham_ac(const QString& ham, int ham_fd)
{
    if (ham_fd < 0)
        return ac(ham, QStringLiteral("Ham PDF dosyası"));
    try {
        return okuyucu_tanittan(ham_fd, ham);
    } catch (...) {
        throw SonIslemHatasi(
            QString::fromUtf8("Ham PDF dosyası okunamadı: %1 (%2).").arg(ham, hata_turu(std::current_exception())));
    }
}

// Attachments of this many bytes in one write make it a large one (see the
// final write).
constexpr qint64 BUYUK_EK = qint64(16) << 20;

std::mutex& buyuk_ek_kilidi()
{
    static std::mutex m;
    return m;
}

// The bytes of an attachment as this write reads them (kaynak::ek_oku): read
// once, whatever happens to the file after.
std::shared_ptr<const kaynak::EkBaytlari> ek_baytlari(const QString& yol)
{
    try {
        return kaynak::ek_oku(yol);
    } catch (const belge::BelgeHatasi& h) {
        // Its own sentence (too large for the memory left), unchanged.
        throw SonIslemHatasi(h.ileti());
    } catch (const dosya::DosyaHatasi& h) {
        // Any other cause passes on with its own sentence naming the file.
        if (h.tur() != dosya::DosyaHatasi::Tur::Yok)
            throw;
        throw SonIslemHatasi(QString::fromUtf8("Ek dosyası okunamadı: %1 (dosya yok).").arg(yol));
    }
}

json::Deger isle_(const QString& ham, int ham_fd, const QString& hedef, const pdf::PdfLayoutRecord& meta,
                  const BelgeBilgisi& belge, const QString& dil, const pdf::Geometri& geo, const QString& baslik)
{
    // 1. The raw file is the writer itself: everything Qt wrote stays.
    std::shared_ptr<QPDF> wp = ham_ac(ham, ham_fd);
    QPDF& w = *wp;
    const double H = geo.sayfa_h;
    const double L = geo.sol;
    std::vector<Nesne> sayfalar = w.getAllPages();
    const int ham_sayfa = static_cast<int>(sayfalar.size());
    auto sayfa = [&](int i, const QString& ne) {
        if (i < 0 || i >= ham_sayfa)
            throw SonIslemHatasi(
                QString::fromUtf8("%1 ham PDF'te olmayan bir sayfayı gösteriyor (sayfa sırası %2, sayfa sayısı %3).")
                    .arg(ne, QString::number(i), QString::number(ham_sayfa)));
        return sayfalar[static_cast<size_t>(i)];
    };

    // 2. Named destinations, keys in ascending byte order.
    std::map<std::string, Nesne> hedefler;
    for (const pdf::Konum& k : meta.konum) {
        Nesne ad = Nesne::newUnicodeString(u8(k.kimlik));
        hedefler[ad.getStringValue()] =
            xyz(sayfa(k.sayfa, QStringLiteral("'%1' bloğunun konumu").arg(k.kimlik)), L, H - k.y + 2);
    }

    // 3. Section bookmarks, nested by level.
    std::vector<OutlineOgesi> ogeler;
    std::vector<int> kok;
    // A stored level may be any whole number: no arithmetic on it may
    // overflow, and the deeper levels go as one range, however far below 3.
    std::map<int64_t, int> duzeyde;
    for (const pdf::Bolum& b : meta.bolumler) {
        const int yeni = static_cast<int>(ogeler.size());
        ogeler.push_back({b.baslik, xyz(sayfa(b.sayfa, QStringLiteral("'%1' başlığı").arg(b.kimlik)), L, H - b.y + 2),
                          b.duzey == 1, {}});
        const auto ebeveyn =
            b.duzey > std::numeric_limits<int64_t>::min() ? duzeyde.find(b.duzey - 1) : duzeyde.end();
        if (ebeveyn != duzeyde.end())
            ogeler[static_cast<size_t>(ebeveyn->second)].cocuklar.push_back(yeni);
        else
            kok.push_back(yeni);
        duzeyde[b.duzey] = yeni;
        if (b.duzey < 3)
            duzeyde.erase(duzeyde.upper_bound(b.duzey), duzeyde.upper_bound(3));
    }

    // 4. Contents links across the text width.
    QHash<QString, const pdf::Bolum*> basliklar;
    for (const pdf::Bolum& b : meta.bolumler)
        basliklar.insert(b.kimlik, &b);
    for (const pdf::TocBagi& t : meta.toc_baglari) {
        const pdf::Bolum* b = basliklar.value(t.kimlik);
        if (!b)
            throw SonIslemHatasi(
                QString::fromUtf8("İçindekiler satırı '%1' başlığını gösteriyor; böyle bir başlık yok.").arg(t.kimlik));
        Nesne s = sayfa(t.sayfa, QString::fromUtf8("'%1' içindekiler satırı").arg(t.kimlik));
        Nesne bag = Nesne::newDictionary();
        bag.replaceKey("/Type", Nesne::newName("/Annot"));
        bag.replaceKey("/Subtype", Nesne::newName("/Link"));
        bag.replaceKey("/Rect", Nesne::newArray(QPDFObjectHandle::Rectangle(L, H - t.alt, geo.sayfa_w - geo.sag, H - t.ust)));
        bag.replaceKey("/Border", Nesne::newArray({Nesne::newInteger(0), Nesne::newInteger(0), Nesne::newInteger(0)}));
        bag.replaceKey("/Dest", xyz(sayfa(b->sayfa, QStringLiteral("'%1' başlığı").arg(b->kimlik)), L, H - b->y + 2));
        bag.replaceKey("/F", Nesne::newInteger(4));
        bag = w.makeIndirectObject(bag);
        Nesne notlar = s.getKey("/Annots");
        if (notlar.isArray())
            notlar.appendItem(bag);
        else
            s.replaceKey("/Annots", Nesne::newArray({bag}));
    }

    // 5. Drawings: the first page of each as a form, scaled into the box below
    // its caption. The foreign files stay open until the write.
    std::vector<std::shared_ptr<QPDF>> yabancilar;
    std::vector<Nesne> cizim_sayfalari;  // the page placed, for the PDF/A check
    for (const pdf::Cizim& c : meta.cizimler) {
        const QString ad = QFileInfo(c.yol).fileName();
        Nesne s = sayfa(c.sayfa, QStringLiteral("'%1' teknik resmi").arg(ad));
        auto q = ac(c.yol, QStringLiteral("Teknik resim dosyası"));
        yabancilar.push_back(q);
        std::vector<Nesne> cs;
        try {
            cs = q->getAllPages();
        } catch (...) {
            throw SonIslemHatasi(QString::fromUtf8("Teknik resim dosyası okunamadı: %1 (%2).")
                                     .arg(c.yol, hata_turu(std::current_exception())));
        }
        if (cs.empty())
            throw SonIslemHatasi(QString::fromUtf8("Teknik resim dosyasında sayfa yok: %1.").arg(c.yol));
        QPDFPageObjectHelper cp(cs.front());
        cizim_sayfalari.push_back(cs.front());
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        try {
            Nesne kutu = cp.getMediaBox(false);
            if (!kutu.isArray() || kutu.getArrayNItems() != 4)
                yapi(QStringLiteral("/MediaBox dört sayılık bir dizi değil"));
            x0 = sayi(kutu.getArrayItem(0));
            y0 = sayi(kutu.getArrayItem(1));
            x1 = sayi(kutu.getArrayItem(2));
            y1 = sayi(kutu.getArrayItem(3));
        } catch (const SonIslemHatasi&) {
            throw SonIslemHatasi(QString::fromUtf8("Teknik resmin sayfa kutusu okunamadı: %1.").arg(c.yol));
        }
        const double gen = x1 - x0, yuk = y1 - y0;
        if (!(gen > 0) || !(yuk > 0))
            throw SonIslemHatasi(
                QString::fromUtf8("Teknik resmin sayfa kutusunun genişliği ya da yüksekliği sıfır ya da eksi: %1.").arg(ad));
        const double aw = geo.sayfa_w - geo.sol - geo.sag;
        const double ah = H - c.y - 6 - geo.alt;
        if (!(aw > 0) || !(ah > 0))
            throw SonIslemHatasi(
                QString::fromUtf8("'%1' teknik resmi için sayfada yer kalmadı (başlık sayfanın altına çok yakın).").arg(ad));
        const double k = std::min(aw / gen, ah / yuk);
        const double tx = geo.sol + (aw - gen * k) / 2 - x0 * k;
        const double ty = geo.alt + (ah - yuk * k) - y0 * k;

        Nesne form = cp.getFormXObjectForPage(false);
        form.getDict().replaceKey("/BBox", Nesne::newArray(QPDFObjectHandle::Rectangle(x0, y0, x1, y1)));
        form = w.copyForeignObject(form);

        QPDFPageObjectHelper ph(s);
        Nesne xo = xobject_sozlugu(s);
        int n = 1;
        while (xo.hasKey("/Fx" + std::to_string(n)))
            ++n;
        const std::string adi = "/Fx" + std::to_string(n);
        xo.replaceKey(adi, form);
        const QString icerik = QStringLiteral("q %1 0 0 %1 %2 %3 cm %4 Do Q\n")
                                   .arg(sayi_metni(k), sayi_metni(tx), sayi_metni(ty), q8(adi));
        ph.addPageContents(Nesne::newStream(&w, "q\n"), true);
        ph.addPageContents(Nesne::newStream(&w, "\nQ\n"), false);
        ph.addPageContents(Nesne::newStream(&w, icerik.toStdString()), false);
    }

    // 5b. Raster images: one image XObject per image, drawn on every page the
    // layout placed it on, clipped to that page's content area, under the
    // same save and restore as the drawings. The image data stay in the
    // image cache until the write.
    bool onalti_bit = false;
    if (!meta.resimler.isEmpty()) {
        auto veriler = std::make_shared<ResimVerisi>();
        std::map<const resim_akisi::Resim*, Nesne> nesneler;
        std::map<int, std::map<const resim_akisi::Resim*, std::string>> sayfa_adlari;
        std::map<int, QString> icerikler;
        for (const pdf::Yerlesim& y : meta.resimler) {
            const QString ad = QFileInfo(y.resim->yol()).fileName();
            Nesne s = sayfa(y.sayfa, QStringLiteral("'%1' resmi").arg(ad));
            auto n = nesneler.find(y.resim.get());
            if (n == nesneler.end()) {
                const resim_akisi::Veri& v = y.resim->veri();
                if (!v.hata.isEmpty())
                    throw SonIslemHatasi(
                        QString::fromUtf8("Resim dosyası okunamadı: %1 (%2).").arg(y.resim->yol(), v.hata));
                onalti_bit |= v.bit > 8;
                n = nesneler.emplace(y.resim.get(), resim_nesnesi(w, veriler, *y.resim)).first;
            }
            std::string& adi = sayfa_adlari[y.sayfa][y.resim.get()];
            if (adi.empty()) {
                Nesne xo = xobject_sozlugu(s);
                int i = 1;
                while (xo.hasKey("/Im" + std::to_string(i)))
                    ++i;
                adi = "/Im" + std::to_string(i);
                xo.replaceKey(adi, n->second);
            }
            // Heights turn upwards from the page's real top edge: the layout
            // painted the page's text from there.
            const double ust = sayfa_ustu(s, H);
            icerikler[y.sayfa] += QStringLiteral("q %1 %2 %3 %4 re W n %5 0 0 %6 %7 %8 cm %9 Do Q\n")
                                      .arg(sayi_metni(y.kirp_x), sayi_metni(ust - y.kirp_y - y.kirp_h),
                                           sayi_metni(y.kirp_w), sayi_metni(y.kirp_h), sayi_metni(y.w),
                                           sayi_metni(y.h), sayi_metni(y.x), sayi_metni(ust - y.y - y.h), q8(adi));
        }
        for (const auto& [i, icerik] : icerikler) {
            QPDFPageObjectHelper ph(sayfalar[static_cast<size_t>(i)]);
            ph.addPageContents(Nesne::newStream(&w, "q\n"), true);
            ph.addPageContents(Nesne::newStream(&w, "\nQ\n"), false);
            ph.addPageContents(Nesne::newStream(&w, icerik.toStdString()), false);
        }
    }

    // 6. Attachments appended whole, each with a top-level bookmark to its first page.
    const int ana_sayfa = static_cast<int>(w.getAllPages().size());
    std::vector<std::shared_ptr<const kaynak::EkBaytlari>> ek_verileri;
    // Their large streams go into the final file past the PDF library's
    // writer (see step 11).
    ic::BuyukAkislar buyuk_akislar;
    for (const pdf::Ek& e : meta.ekler) {
        ek_verileri.push_back(ek_baytlari(e.yol));
        std::shared_ptr<QPDF> q;
        try {
            q = okuyucu_bayttan(ek_verileri.back(), e.yol);
        } catch (...) {
            throw SonIslemHatasi(QString::fromUtf8("Ek dosyası okunamadı: %1 (%2).")
                                     .arg(e.yol, hata_turu(std::current_exception())));
        }
        yabancilar.push_back(q);
        const int s = static_cast<int>(w.getAllPages().size());
        try {
            if (ek_verileri.back()->bayt.size() >= ic::BUYUK_AKIS)
                buyuk_akislar.isaretle(*q);
            ek_sayfalari(w, *q);
            buyuk_akislar.isaretleri_kaldir();
        } catch (const SonIslemHatasi&) {
            throw;
        } catch (...) {
            throw SonIslemHatasi(
                QString::fromUtf8("Ek dosyası okunamadı: %1 (%2).").arg(e.yol, hata_turu(std::current_exception())));
        }
        if (static_cast<int>(w.getAllPages().size()) == s)
            throw SonIslemHatasi(QString::fromUtf8("Ek dosyasında sayfa yok: %1.").arg(e.yol));
        ogeler.push_back({e.baslik, Nesne::newArray({w.getAllPages()[static_cast<size_t>(s)], Nesne::newName("/Fit")}),
                          false, {}});
        kok.push_back(static_cast<int>(ogeler.size()) - 1);
    }

    Nesne katalog = w.getRoot();
    if (!hedefler.empty()) {
        Nesne adlar = Nesne::newArray();
        for (auto& [ad, h] : hedefler) {
            adlar.appendItem(Nesne::newString(ad));
            adlar.appendItem(h);
        }
        Nesne agac = Nesne::newDictionary();
        agac.replaceKey("/Names", adlar);
        Nesne names = katalog.getKey("/Names");
        if (!names.isDictionary()) {
            names = Nesne::newDictionary();
            katalog.replaceKey("/Names", names);
        }
        names.replaceKey("/Dests", w.makeIndirectObject(agac));
    }
    Nesne outline = outline_yap(w, ogeler, kok);
    if (!outline.isNull())
        katalog.replaceKey("/Outlines", outline);

    // 7. Document information.
    Nesne info = w.getTrailer().getKey("/Info");
    if (!info.isDictionary()) {
        info = w.makeIndirectObject(Nesne::newDictionary());
        w.getTrailer().replaceKey("/Info", info);
    }
    QStringList anahtar_sozcukler;
    for (const QString& p : {belge.belge_no, meta.revizyon ? *meta.revizyon : belge.revizyon, belge.kimlik, dil})
        if (!p.isEmpty())
            anahtar_sozcukler << p;
    const QList<QPair<const char*, QString>> bilgiler{
        {"/Title", baslik},
        {"/Author", belge.hazirlayan},
        {"/Subject", belge.tur + QString::fromUtf8(" · ") + belge.makine},
        {"/Keywords", anahtar_sozcukler.join(QStringLiteral("; "))},
        {"/Creator", program_adi()},
        {"/Producer", program_adi()},
        {"/NuvelBelgeKimligi", belge.kimlik},
        {"/NuvelSurum", QString::number(belge.surum)},
        {"/NuvelDil", dil},
    };
    for (const auto& [k, v] : bilgiler)
        info.replaceKey(k, Nesne::newUnicodeString(u8(v)));

    // 8. Catalog.
    const QString etiket = dil_etiketi(dil);
    katalog.replaceKey("/Lang", Nesne::newUnicodeString(u8(etiket)));
    katalog.replaceKey("/PageMode", Nesne::newName("/UseOutlines"));

    // 9. Obstacles: attachments by title, then drawings by file name. Device
    // colour counts against the output intent the file will carry.
    cikis_amaci(w);
    const int amac = amac_bileseni(w);
    QStringList engel;
    auto denetle = [&](const QString& ad, const QStringList& l) {
        if (l.isEmpty())
            return;
        QString t = ad + QStringLiteral(": ") + l.mid(0, 3).join(QStringLiteral(", "));
        if (l.size() > 3)
            t += QString::fromUtf8(" …");
        engel << t;
    };
    // The attachments from the bytes appended, never read again.
    for (qsizetype i = 0; i < meta.ekler.size(); ++i) {
        const pdf::Ek& e = meta.ekler[i];
        const auto& v = ek_verileri[static_cast<size_t>(i)];
        // What the pages bring along, their links resolved as when appended.
        denetle(e.baslik, gomulmemis([&] { return okuyucu_bayttan(v, e.yol); },
                                     [&](QPDF& q) {
                                         const std::vector<QPDFPageObjectHelper> s =
                                             QPDFPageDocumentHelper(q).getAllPages();
                                         adlari_coz(q, s);
                                         PdfaTarama t(amac);
                                         for (const QPDFPageObjectHelper& p : s)
                                             t.ek_sayfasi(p.getObjectHandle());
                                         return t.engeller();
                                     }));
    }
    // A drawing brings only what its first page draws.
    for (size_t i = 0; i < static_cast<size_t>(meta.cizimler.size()); ++i) {
        const pdf::Cizim& c = meta.cizimler[static_cast<qsizetype>(i)];
        // The fonts of the very file placed, never a second opening by name.
        QStringList l = gomulmemis([&] { return yabancilar[i]; });
        try {
            PdfaTarama t(amac);
            t.sayfa_icerigi(cizim_sayfalari[i]);
            l << t.engeller();
        } catch (...) {
            l << QString::fromUtf8("okunamadı (") + hata_turu(std::current_exception()) + QLatin1Char(')');
        }
        denetle(QFileInfo(c.yol).fileName(), l);
    }

    // 10. PDF/A: the XMP packet, the identity when nothing bars it.
    if (!pdfa_yap(w, etiket, engel.isEmpty() ? std::optional<int>(PDFA_PART) : std::nullopt) && engel.isEmpty())
        engel << QString::fromUtf8("XMP üst verisi: geçerli XML değil");

    // 11. Write: into a new file beside the target, which then replaces it.
    const int son_sayfa = static_cast<int>(w.getAllPages().size());
    qint64 ek_bayti = 0;
    std::string ek_ozetleri;
    for (const auto& v : ek_verileri) {
        ek_bayti += v->bayt.size();
        ek_ozetleri += v->ozet.toStdString() + '\n';
    }
    // The PDF library holds each stream it writes whole, twice over while it
    // grows: a large attachment's stream would cost a few times its size.
    // The attachments' large streams hold placeholders while the library
    // writes (into a file of its own, without a name); the final file is
    // that output with each stream's bytes read in pieces from the
    // attachment in its placeholder's place. So an attachment's bytes are
    // held once, by this write.
    const bool yer_tutuldu = buyuk_akislar.yer_tut(w, ek_ozetleri);
    std::unique_lock<std::mutex> buyuk_ek_sirasi(buyuk_ek_kilidi(), std::defer_lock);
    dosya::atomik_akis_yaz(
        hedef,
        [&](std::FILE* f) {
            const auto kutuphane_yazar = [&](std::FILE* cikis) {
                QPDFWriter yazici(w);
                yazici.setOutputFile(QFile::encodeName(hedef).constData(), cikis, false);
                yazici.setPreserveEncryption(false);
                yazici.setDeterministicID(true);
                // PDF/A: one end-of-line between every stream's data and
                // "endstream", not counted in /Length.
                yazici.setNewlineBeforeEndstream(true);
                if (onalti_bit)
                    yazici.setMinimumPDFVersion("1.5");
                yazici.write();
            };
            if (yer_tutuldu) {
                const std::unique_ptr<std::FILE, int (*)(std::FILE*)> ara(std::tmpfile(), &std::fclose);
                bool yazildi = false;
                if (ara) {
                    try {
                        kutuphane_yazar(ara.get());
                        yazildi = true;
                    } catch (...) {
                        // No room for it, say: the library writes the target itself.
                    }
                }
                if (yazildi && buyuk_akislar.oku(ara.get())) {
                    buyuk_akislar.yaz(f);
                    return;
                }
                buyuk_akislar.geri_al();
            }
            // Where the library writes large attachments itself, the
            // languages of one publication (writing the same attachments at
            // the same time) take turns, so that only one write's copies are
            // ever held beside the bytes read.
            if (ek_bayti >= BUYUK_EK)
                buyuk_ek_sirasi.lock();
            kutuphane_yazar(f);
        },
        QStringLiteral(".nuvel_"), QStringLiteral(".pdf"));
    yabancilar.clear();
    if (buyuk_ek_sirasi.owns_lock())
        buyuk_ek_sirasi.unlock();

    // 12. Result; the ToUnicode check reads the raw file again (through its
    // descriptor when it has one).
    auto r = ham_ac(ham, ham_fd);
    json::Deger sonuc = json::Deger::object();
    sonuc["ek_sayfa"] = son_sayfa - ana_sayfa;
    sonuc["tounicode"] = tounicode_denetimi(*r);
    sonuc["pdfa"] = engel.isEmpty() ? json::Deger(json::s(PDFA)) : json::Deger();
    json::Deger el = json::Deger::array();
    for (const QString& t : engel)
        el.push_back(json::s(t));
    sonuc["pdfa_engel"] = el;
    return sonuc;
}

}  // namespace

BelgeBilgisi belge_bilgisi(const belge::Belge& belge, const QString& dil)
{
    return {belge.kapak_degeri(QStringLiteral("belge_no"), dil),
            belge.kapak_degeri(QStringLiteral("hazirlayan"), dil),
            belge.kapak_degeri(QStringLiteral("makine"), dil),
            belge.revizyon(),
            belge.kimlik,
            belge.tur,
            belge.surum};
}

json::Deger isle(const QString& ham, const QString& hedef, const pdf::PdfLayoutRecord& meta,
                 const belge::Belge& belge, const QString& dil, const pdf::Geometri& geo, const QString& baslik)
{
    return isle(ham, hedef, meta, belge_bilgisi(belge, dil), dil, geo, baslik);
}

json::Deger isle(const QString& ham, const QString& hedef, const pdf::PdfLayoutRecord& meta,
                 const BelgeBilgisi& belge, const QString& dil, const pdf::Geometri& geo, const QString& baslik)
{
    return isle(ham, -1, hedef, meta, belge, dil, geo, baslik);
}

json::Deger isle(const QString& ham, int ham_fd, const QString& hedef, const pdf::PdfLayoutRecord& meta,
                 const BelgeBilgisi& belge, const QString& dil, const pdf::Geometri& geo, const QString& baslik)
{
    try {
        return isle_(ham, ham_fd, hedef, meta, belge, dil, geo, baslik);
    } catch (const SonIslemHatasi&) {
        throw;
    } catch (const dosya::DosyaHatasi&) {
        throw;
    } catch (...) {
        // What the PDF library raises while it reads the files or writes
        // the result (stream data of a foreign file is read only then).
        throw SonIslemHatasi(QString::fromUtf8("PDF son işlemi yapılamadı: %1 (%2).")
                                 .arg(hedef, hata_turu(std::current_exception())));
    }
}

}  // namespace nv::son_islem
