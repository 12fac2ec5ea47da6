// Large attachment streams written around the PDF library's writer (see
// son_islem_ic.h).
#include "nv/son_islem_ic.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Count.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/Pl_StdioFile.hh>

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string_view>

namespace nv::son_islem::ic {

namespace {

using Nesne = QPDFObjectHandle;

constexpr std::string_view AKIS_ONU = " >>\nstream\n";
constexpr std::string_view BOY_ONU = " /Length ";

// Whether the library's writer writes a stream under the filter `f` as it
// is: it decodes what it can of the others (LZW and the ASCII filters among
// them, which PDF/A-2 forbids, and filter chains) and deflates what has
// none. Only such streams may pass it by unchanged.
bool aynen_yazilir(Nesne f)
{
    static const std::set<std::string> aynen{"/FlateDecode",    "/Fl",         "/DCTDecode", "/DCT",
                                             "/JPXDecode",      "/JBIG2Decode", "/CCITTFaxDecode",
                                             "/CCF",            "/RunLengthDecode", "/RL"};
    return !f.isIndirect() && f.isName() && aynen.count(f.getName()) > 0;
}

// Gives the stream's data from the copy that reads the attachment's bytes.
class AsilVeri : public QPDFObjectHandle::StreamDataProvider {
public:
    explicit AsilVeri(Nesne asil) : StreamDataProvider(true), asil_(std::move(asil)) {}
    bool provideStreamData(QPDFObjGen const&, Pipeline* p, bool sessiz, bool yeniden) override
    {
        bool suzuldu = false;
        return asil_.pipeStreamData(p, &suzuldu, 0, qpdf_dl_none, sessiz, yeniden);
    }

private:
    Nesne asil_;
};

// Writes the raw bytes of `asil` into `p`; throws when they cannot be read.
void asil_yaz(Nesne asil, Pipeline* p)
{
    bool suzuldu = false;
    if (!asil.pipeStreamData(p, &suzuldu, 0, qpdf_dl_none, false, false))
        throw std::runtime_error("ekin akışı okunamadı");
}

}  // namespace

// The mark's key is this write's own, drawn at random: no attachment can
// carry it into the output and pass for a marked stream. It never reaches
// a file.
BuyukAkislar::BuyukAkislar()
    : isaret_("/NuvelIsaret" + QByteArray::number(QRandomGenerator::system()->generate64(), 16).toStdString())
{
}
BuyukAkislar::~BuyukAkislar() = default;

void BuyukAkislar::isaretle(QPDF& q)
{
    for (Nesne s : q.getAllObjects()) {
        if (!s.isStream())
            continue;
        Nesne d = s.getDict();
        Nesne boy = d.getKey("/Length");
        if (!boy.isInteger() || boy.getIntValue() < BUYUK_AKIS || d.hasKey("/F") || d.hasKey(isaret_))
            continue;
        Nesne f = d.getKey("/Filter");
        if (!aynen_yazilir(f))
            continue;
        Akis a;
        a.kaynak = s;
        a.asil = s.copyStream();
        a.suzgec = f.unparse();
        d.replaceKey(isaret_, Nesne::newInteger(static_cast<long long>(akislar_.size())));
        akislar_.push_back(std::move(a));
    }
}

void BuyukAkislar::isaretleri_kaldir()
{
    for (Akis& a : akislar_)
        a.kaynak.getDict().removeKey(isaret_);
}

bool BuyukAkislar::yer_tut(QPDF& w, const std::string& tohum)
{
    if (akislar_.empty())
        return false;
    const QByteArray ortak = QCryptographicHash::hash(QByteArray::fromStdString(tohum), QCryptographicHash::Sha256);
    // The placeholders' filter name and data are made from the seed, so that
    // the writer's output, and the identifier it derives from it, is the
    // same for the same attachments.
    yer_suzgeci_ = " /Filter /NuvelYer" + ortak.toHex().left(16).toStdString();
    for (Nesne s : w.getAllObjects()) {
        if (!s.isStream())
            continue;
        Nesne d = s.getDict();
        Nesne m = d.getKey(isaret_);
        if (m.isNull())
            continue;
        d.removeKey(isaret_);
        if (!m.isInteger() || m.getIntValue() < 0 || m.getIntValue() >= static_cast<long long>(akislar_.size()))
            continue;
        Yer y;
        y.akis = static_cast<size_t>(m.getIntValue());
        y.nesne = s;
        QCryptographicHash h(QCryptographicHash::Sha256);
        h.addData(ortak);
        h.addData(QByteArray::number(static_cast<qulonglong>(yerler_.size())));
        y.veri = "NuvelYer-" + h.result().toHex().toStdString();
        s.replaceStreamData(y.veri, Nesne::newName(yer_suzgeci_.substr(9)), d.getKey("/DecodeParms"));
        yerler_.push_back(std::move(y));
    }
    return !yerler_.empty();
}

bool BuyukAkislar::oku(std::FILE* kaynak)
{
    try {
        return oku_(kaynak);
    } catch (const std::exception&) {
        return false;
    }
}

bool BuyukAkislar::oku_(std::FILE* kaynak)
{
    if (std::fflush(kaynak) != 0)
        return false;
    cikti_ = std::make_unique<QFile>();
    if (!cikti_->open(fileno(kaynak), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return false;
    boyut_ = static_cast<size_t>(cikti_->size());
    bayt_ = boyut_ ? reinterpret_cast<const char*>(cikti_->map(0, cikti_->size())) : nullptr;
    if (!bayt_)
        return false;
    const std::string_view b(bayt_, boyut_);

    // The cross-reference table: one section from object 0, as the writer
    // writes it without object streams, entries of 20 bytes.
    const size_t sx = b.rfind("\nstartxref\n");
    if (sx == std::string_view::npos)
        return false;
    startxref_ = sx + 1;
    size_t k = sx + 11;
    size_t xref = 0;
    for (; k < boyut_ && b[k] >= '0' && b[k] <= '9'; ++k)
        xref = xref * 10 + static_cast<size_t>(b[k] - '0');
    if (b.substr(k).rfind("\n%%EOF", 0) != 0 || xref >= sx || b.substr(xref).rfind("xref\n0 ", 0) != 0)
        return false;
    xref_ = xref;
    k = xref + 7;
    size_t n = 0;
    for (; k < boyut_ && b[k] >= '0' && b[k] <= '9'; ++k)
        n = n * 10 + static_cast<size_t>(b[k] - '0');
    if (k >= boyut_ || b[k] != '\n' || n == 0 || (sx - k - 1) / 20 < n)
        return false;
    girdi_ = k + 1;
    girdi_sayisi_ = n;
    for (size_t i = 0; i < n; ++i) {
        const std::string_view g = b.substr(girdi_ + 20 * i, 20);
        if (g[10] != ' ' || g[16] != ' ' || (g[17] != 'n' && g[17] != 'f') || g.substr(18) != " \n")
            return false;
    }
    if (b.substr(girdi_ + 20 * n).rfind("trailer", 0) != 0)
        return false;

    // Each placeholder once, in its own stream's data, its dictionary ending
    // in the filter and length the writer gave it. One the writer did not
    // write (a stream no page uses) is left out.
    const std::string_view suzgec_metni(yer_suzgeci_);
    for (Yer& y : yerler_) {
        y.konum = 0;
        const size_t m = b.find(y.veri);
        if (m == std::string_view::npos)
            continue;
        if (m >= xref || b.find(y.veri, m + 1) != std::string_view::npos)
            return false;
        if (m < AKIS_ONU.size() || b.substr(m - AKIS_ONU.size(), AKIS_ONU.size()) != AKIS_ONU)
            return false;
        const std::string boy = std::to_string(y.veri.size());
        const size_t boy_son = m - AKIS_ONU.size();
        const size_t bas = boy_son - boy.size();
        if (bas < BOY_ONU.size() || b.substr(bas, boy.size()) != boy ||
            b.substr(bas - BOY_ONU.size(), BOY_ONU.size()) != BOY_ONU)
            return false;
        // The object's own text: from its "obj" on.
        const size_t nesne = b.rfind(" obj\n", bas);
        const size_t s = nesne == std::string_view::npos ? nesne : b.find(suzgec_metni, nesne);
        if (s == std::string_view::npos || s >= bas || b.find(suzgec_metni, s + 1) < bas)
            return false;
        const char sonra = b[s + suzgec_metni.size()];
        if (sonra != ' ' && sonra != '/' && sonra != '>')
            return false;
        y.suzgec = s;
        y.suzgec_son = s + suzgec_metni.size();
        y.boy = bas;
        y.boy_son = boy_son;
        y.konum = m;
        // The stream's own bytes, counted as they will be written.
        Pl_Discard atik;
        Pl_Count sayac("buyuk akis", &atik);
        try {
            asil_yaz(akislar_[y.akis].asil, &sayac);
        } catch (...) {
            return false;
        }
        y.uzunluk = sayac.getCount();
    }
    std::sort(yerler_.begin(), yerler_.end(), [](const Yer& a, const Yer& c) { return a.konum < c.konum; });
    return true;
}

void BuyukAkislar::yaz(std::FILE* hedef)
{
    Pl_StdioFile dosya("nuvel", hedef);
    const auto parca = [&](size_t bas, size_t son) {
        if (son > bas)
            dosya.write(reinterpret_cast<const unsigned char*>(bayt_ + bas), son - bas);
    };
    const auto metin = [&](const std::string& s) {
        dosya.write(reinterpret_cast<const unsigned char*>(s.data()), s.size());
    };
    // How far every position after a placeholder moves.
    std::vector<std::pair<size_t, int64_t>> kaymalar;
    int64_t kayma = 0;
    size_t k = 0;
    for (const Yer& y : yerler_) {
        if (y.konum == 0)  // not written
            continue;
        const Akis& a = akislar_[y.akis];
        const std::string suzgec = " /Filter " + a.suzgec;
        const std::string boy = std::to_string(y.uzunluk);
        parca(k, y.suzgec);
        metin(suzgec);
        parca(y.suzgec_son, y.boy);
        metin(boy);
        parca(y.boy_son, y.konum);
        asil_yaz(a.asil, &dosya);
        k = y.konum + y.veri.size();
        kayma += static_cast<int64_t>(suzgec.size()) - static_cast<int64_t>(y.suzgec_son - y.suzgec) +
                 static_cast<int64_t>(boy.size()) - static_cast<int64_t>(y.boy_son - y.boy) + y.uzunluk -
                 static_cast<int64_t>(y.veri.size());
        kaymalar.emplace_back(k, kayma);
    }
    const auto yeni_konum = [&](size_t eski) {
        int64_t d = 0;
        for (const auto& [nerede, ne_kadar] : kaymalar)
            if (eski >= nerede)
                d = ne_kadar;
        return static_cast<int64_t>(eski) + d;
    };
    parca(k, girdi_);
    for (size_t i = 0; i < girdi_sayisi_; ++i) {
        const char* g = bayt_ + girdi_ + 20 * i;
        if (g[17] != 'n') {
            parca(girdi_ + 20 * i, girdi_ + 20 * (i + 1));
            continue;
        }
        size_t eski = 0;
        for (int j = 0; j < 10; ++j)
            eski = eski * 10 + static_cast<size_t>(g[j] - '0');
        const int64_t yeni = yeni_konum(eski);
        if (yeni > 9999999999LL)
            throw std::runtime_error("PDF dosyası 10 GB sınırını aşıyor");
        char satir[24];
        std::snprintf(satir, sizeof satir, "%010lld", static_cast<long long>(yeni));
        dosya.write(reinterpret_cast<const unsigned char*>(satir), 10);
        parca(girdi_ + 20 * i + 10, girdi_ + 20 * (i + 1));
    }
    parca(girdi_ + 20 * girdi_sayisi_, startxref_);
    metin("startxref\n" + std::to_string(yeni_konum(xref_)) + "\n%%EOF\n");
    dosya.finish();
}

void BuyukAkislar::geri_al()
{
    for (Yer& y : yerler_) {
        const Akis& a = akislar_[y.akis];
        Nesne d = y.nesne.getDict();
        y.nesne.replaceStreamData(std::make_shared<AsilVeri>(a.asil), Nesne::parse(a.suzgec),
                                  d.getKey("/DecodeParms"));
    }
    yerler_.clear();
    cikti_.reset();  // closing it unmaps the output
    bayt_ = nullptr;
}

}  // namespace nv::son_islem::ic
