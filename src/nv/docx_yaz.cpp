// The Word writer: set-up, the document part, the other parts of the
// package, the zip and the write beside the target.
#include "nv/docx.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>
#include <zip.h>
#include <zlib.h>

#include "nv/belge.h"
#include "nv/cozucu.h"
#include "nv/docx_ic.h"
#include "nv/dosya.h"
#include "nv/numara.h"
#include "nv/nv.h"
#include "nv/yayin.h"

namespace nv::docx {

namespace {

const QString OPC = QStringLiteral("http://schemas.openxmlformats.org/package/2006/");

const QString SEKSIYON = QStringLiteral(
    "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdH\"/><w:footerReference w:type=\"default\" "
    "r:id=\"rIdF\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1701\" w:right=\"850\" w:bottom=\"1247\" "
    "w:left=\"1134\" w:header=\"680\" w:footer=\"567\" w:gutter=\"0\"/><w:titlePg/></w:sectPr></w:body></w:document>");

QString icerik_turleri()
{
    QString s = XML + QStringLiteral("<Types xmlns=\"") + OPC +
                QStringLiteral("content-types\"><Default Extension=\"rels\" "
                               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default "
                               "Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"jpeg\" "
                               "ContentType=\"image/jpeg\"/><Default Extension=\"png\" ContentType=\"image/png\"/>");
    const QList<QPair<const char*, const char*>> parcalar{
        {"document", "document.main"}, {"styles", "styles"}, {"settings", "settings"},
        {"header1", "header"},         {"footer1", "footer"}};
    for (const auto& p : parcalar)
        s += QStringLiteral("<Override PartName=\"/word/") + QLatin1String(p.first) +
             QStringLiteral(".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.") +
             QLatin1String(p.second) + QStringLiteral("+xml\"/>");
    return s + QStringLiteral(
                   "<Override PartName=\"/docProps/core.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/><Override "
                   "PartName=\"/docProps/app.xml\" "
                   "ContentType=\"application/vnd.openxmlformats-officedocument.extended-properties+xml\"/></Types>");
}

QString paket_iliskileri()
{
    return XML + QStringLiteral("<Relationships xmlns=\"") + OPC +
           QStringLiteral("relationships\"><Relationship Id=\"rId1\" Type=\"") + R +
           QStringLiteral("/officeDocument\" Target=\"word/document.xml\"/><Relationship Id=\"rId2\" Type=\"") + OPC +
           QStringLiteral("relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/><Relationship "
                          "Id=\"rId3\" Type=\"") +
           R + QStringLiteral("/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>");
}

QString belge_iliskileri(const Resimler& rs)
{
    QString resimler;
    for (const Medya& m : rs.dosyalar())
        resimler += QStringLiteral("<Relationship Id=\"") + m.rid + QStringLiteral("\" Type=\"") + R +
                    QStringLiteral("/image\" Target=\"") + m.ad + QStringLiteral("\"/>");
    return XML + QStringLiteral("<Relationships xmlns=\"") + OPC +
           QStringLiteral("relationships\"><Relationship Id=\"rIdS\" Type=\"") + R +
           QStringLiteral("/styles\" Target=\"styles.xml\"/><Relationship Id=\"rIdT\" Type=\"") + R +
           QStringLiteral("/settings\" Target=\"settings.xml\"/><Relationship Id=\"rIdH\" Type=\"") + R +
           QStringLiteral("/header\" Target=\"header1.xml\"/><Relationship Id=\"rIdF\" Type=\"") + R +
           QStringLiteral("/footer\" Target=\"footer1.xml\"/>") + resimler + QStringLiteral("</Relationships>");
}

QString ayarlar()
{
    return XML + QStringLiteral("<w:settings ") + NS +
           QStringLiteral("><w:defaultTabStop w:val=\"709\"/><w:characterSpacingControl "
                          "w:val=\"doNotCompress\"/><w:compat><w:compatSetting w:name=\"compatibilityMode\" "
                          "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat></w:settings>");
}

QString cekirdek(const QString& baslik, const QString& yazan, const QString& anahtar_sozcukler, const QString& dil)
{
    return XML + QStringLiteral("<cp:coreProperties xmlns:cp=\"") + OPC +
           QStringLiteral("metadata/core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                          "xmlns:dcterms=\"http://purl.org/dc/terms/\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>") +
           kacis(baslik) + QStringLiteral("</dc:title><dc:creator>") + kacis(yazan) +
           QStringLiteral("</dc:creator><cp:keywords>") + kacis(anahtar_sozcukler) +
           QStringLiteral("</cp:keywords><dc:language>") + DIL_KODU[dil] +
           QStringLiteral("</dc:language></cp:coreProperties>");
}

QString uygulama()
{
    return XML +
           QStringLiteral("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "extended-properties\"><Application>") +
           kacis(AD + QLatin1Char(' ') + SURUM) + QStringLiteral("</Application></Properties>");
}

// Owners of libzip objects.
struct ZipKapat {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct KaynakBirak {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

[[noreturn]] void zip_hatasi(const QString& ne, zip_error_t* hata)
{
    const QString neden = hata ? QString::fromUtf8(zip_error_strerror(hata)) : QString();
    throw std::runtime_error(
        (QString::fromUtf8("Word dosyasının zip paketi oluşturulamadı (") + ne + QStringLiteral(": ") + neden +
         QStringLiteral(")."))
            .toStdString());
}

// A picture handed to the archive as deflated data. Pictures are PNG and
// JPEG, compressed already: deflating them again gains well under one per
// cent and cost most of the package's time. So each goes in as a deflate
// stream of stored blocks (the entry is still a DEFLATE entry, as every
// entry of the package is), made while libzip reads it, through a source
// that reports its data as deflated already, so libzip copies it as it
// stands.
struct Sikisik {
    QByteArray ham;
    uLong crc = 0;  // made by `saglama`, when set: wait for it before reading
    const std::future<void>* saglama = nullptr;
    zip_uint64_t konum = 0;  // read position in the deflate stream
    zip_error_t hata;
    explicit Sikisik(const QByteArray& veri) : ham(veri) { zip_error_init(&hata); }
    void crc_hesapla() { crc = crc32_z(0L, reinterpret_cast<const Bytef*>(ham.constData()), size_t(ham.size())); }
    ~Sikisik() { zip_error_fini(&hata); }
    Sikisik(const Sikisik&) = delete;
    Sikisik& operator=(const Sikisik&) = delete;

    // A stored block: a byte with the last-block bit, the length and its
    // complement (little-endian), then the bytes.
    static constexpr zip_uint64_t BLOK = 65535;
    static constexpr zip_uint64_t BASLIK = 5;
    zip_uint64_t boyut() const { return zip_uint64_t(ham.size()); }
    zip_uint64_t blok_sayisi() const { return std::max<zip_uint64_t>(1, (boyut() + BLOK - 1) / BLOK); }
    zip_uint64_t akis_boyu() const { return boyut() + blok_sayisi() * BASLIK; }

    zip_uint64_t oku(unsigned char* hedef, zip_uint64_t n)
    {
        zip_uint64_t yazilan = 0;
        while (yazilan < n && konum < akis_boyu()) {
            const zip_uint64_t k = konum / (BLOK + BASLIK), o = konum % (BLOK + BASLIK);
            const zip_uint64_t uzunluk = std::min(BLOK, boyut() - std::min(boyut(), k * BLOK));
            zip_uint64_t m;
            if (o < BASLIK) {
                const unsigned char baslik[BASLIK] = {
                    static_cast<unsigned char>(k + 1 == blok_sayisi() ? 1 : 0),
                    static_cast<unsigned char>(uzunluk & 0xff), static_cast<unsigned char>(uzunluk >> 8),
                    static_cast<unsigned char>(~uzunluk & 0xff), static_cast<unsigned char>((~uzunluk >> 8) & 0xff)};
                m = std::min(BASLIK - o, n - yazilan);
                std::memcpy(hedef + yazilan, baslik + o, size_t(m));
            } else {
                m = std::min(uzunluk - (o - BASLIK), n - yazilan);
                std::memcpy(hedef + yazilan, ham.constData() + k * BLOK + (o - BASLIK), size_t(m));
            }
            yazilan += m;
            konum += m;
        }
        return yazilan;
    }
};

// Pictures below this size go through libzip as they are.
constexpr qsizetype ONCEDEN_SINIR = 64 * 1024;

// The libzip source of a picture deflated beforehand.
zip_int64_t sikisik_kaynak(void* kullanici, void* veri, zip_uint64_t n, zip_source_cmd_t komut)
{
    auto* s = static_cast<Sikisik*>(kullanici);
    switch (komut) {
    case ZIP_SOURCE_OPEN:
        s->konum = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return zip_int64_t(s->oku(static_cast<unsigned char*>(veri), n));
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, veri, n, &s->hata);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        st->size = s->boyut();
        st->comp_size = s->akis_boyu();
        st->comp_method = ZIP_CM_DEFLATE;
        if (s->saglama)
            s->saglama->wait();
        st->crc = zip_uint32_t(s->crc);
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->hata, veri, n);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&s->hata, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The large pictures among `girdiler` as stored deflate streams; an entry
// left null (small, or not a picture) is deflated by libzip.
std::vector<std::unique_ptr<Sikisik>> resimleri_sikistir(const QList<QPair<QString, QByteArray>>& girdiler)
{
    std::vector<std::unique_ptr<Sikisik>> sonuc(size_t(girdiler.size()));
    for (qsizetype i = 0; i < girdiler.size(); ++i)
        if (girdiler[i].first.startsWith(QLatin1String("word/media/")) && girdiler[i].second.size() >= ONCEDEN_SINIR)
            sonuc[size_t(i)] = std::make_unique<Sikisik>(girdiler[i].second);
    return sonuc;
}

// The open temporary file as the archive's target: libzip writes the zip
// through it as it goes, so the package is never held in memory.
struct DosyaHedefi {
    std::FILE* f;
    int sistem_hatasi = 0;  // errno of the first failed write or seek
    zip_error_t hata;
    explicit DosyaHedefi(std::FILE* dosya) : f(dosya) { zip_error_init(&hata); }
    ~DosyaHedefi() { zip_error_fini(&hata); }
    DosyaHedefi(const DosyaHedefi&) = delete;
    DosyaHedefi& operator=(const DosyaHedefi&) = delete;

    zip_int64_t sistem(int e)
    {
        if (!sistem_hatasi)
            sistem_hatasi = e ? e : EIO;
        zip_error_set(&hata, ZIP_ER_WRITE, sistem_hatasi);
        return -1;
    }
};

zip_int64_t dosya_hedefi(void* kullanici, void* veri, zip_uint64_t n, zip_source_cmd_t komut)
{
    auto* h = static_cast<DosyaHedefi*>(kullanici);
    switch (komut) {
    // The file is new and empty: nothing to read from it.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_ROLLBACK_WRITE:  // the caller removes the file
    case ZIP_SOURCE_REMOVE:
        return 0;
    case ZIP_SOURCE_SEEK: {
        auto* a = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, veri, n, &h->hata);
        return a && a->offset == 0 ? 0 : -1;
    }
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, veri, n, &h->hata);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE;
        st->size = 0;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_BEGIN_WRITE:
        return ::fseeko(h->f, 0, SEEK_SET) == 0 ? 0 : h->sistem(errno);
    case ZIP_SOURCE_WRITE:
        return std::fwrite(veri, 1, size_t(n), h->f) == size_t(n) ? zip_int64_t(n) : h->sistem(errno);
    case ZIP_SOURCE_SEEK_WRITE: {
        auto* a = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, veri, n, &h->hata);
        if (!a)
            return -1;
        return ::fseeko(h->f, off_t(a->offset), a->whence) == 0 ? 0 : h->sistem(errno);
    }
    case ZIP_SOURCE_TELL_WRITE: {
        const off_t konum = ::ftello(h->f);
        return konum >= 0 ? zip_int64_t(konum) : h->sistem(errno);
    }
    case ZIP_SOURCE_COMMIT_WRITE:
        return std::fflush(h->f) == 0 ? 0 : h->sistem(errno);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&h->hata, veri, n);
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        zip_error_set(&h->hata, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Writes the zip of `girdiler` into `hedef` (a writable source; the archive
// takes a reference of it).
void paketle(const QList<QPair<QString, QByteArray>>& girdiler, zip_source_t* hedef)
{
    const std::vector<std::unique_ptr<Sikisik>> sikisik = resimleri_sikistir(girdiler);
    // The pictures' checksums are made on a thread of their own while libzip
    // compresses the XML parts, which come first; a picture's entry waits
    // for them. Declared after `sikisik`, the result goes first and waits
    // for the thread on every way out.
    const auto saglamalar = [&sikisik] {
        for (const auto& s : sikisik)
            if (s)
                s->crc_hesapla();
    };
    std::future<void> saglama;
    try {
        saglama = std::async(std::launch::async, saglamalar);
    } catch (const std::system_error&) {
        saglamalar();  // no thread to be had: here and now
    }
    if (saglama.valid())
        for (const auto& s : sikisik)
            if (s)
                s->saglama = &saglama;
    zip_error_t hata;
    zip_error_init(&hata);
    zip_source_keep(hedef);
    std::unique_ptr<zip_t, ZipKapat> arsiv(zip_open_from_source(hedef, ZIP_TRUNCATE, &hata));
    if (!arsiv) {
        zip_source_free(hedef);  // the reference the archive did not take
        zip_hatasi(QStringLiteral("arşiv"), &hata);
    }
    for (qsizetype j = 0; j < girdiler.size(); ++j) {
        const auto& g = girdiler[j];
        Sikisik* hazir = sikisik[size_t(j)].get();
        zip_source_t* kaynak =
            hazir ? zip_source_function(arsiv.get(), sikisik_kaynak, hazir)
                  : zip_source_buffer(arsiv.get(), g.second.constData(), zip_uint64_t(g.second.size()), 0);
        if (!kaynak)
            zip_hatasi(g.first, zip_get_error(arsiv.get()));
        const zip_int64_t i = zip_file_add(arsiv.get(), g.first.toUtf8().constData(), kaynak, ZIP_FL_ENC_UTF_8);
        if (i < 0) {
            zip_source_free(kaynak);
            zip_hatasi(g.first, zip_get_error(arsiv.get()));
        }
        // Pictures come compressed already: the fastest level keeps their
        // entries from costing most of the package's time.
        const bool resim = g.first.startsWith(QLatin1String("word/media/"));
        if (zip_set_file_compression(arsiv.get(), zip_uint64_t(i), ZIP_CM_DEFLATE, resim ? 1 : 0) != 0)
            zip_hatasi(g.first, zip_get_error(arsiv.get()));
    }
    if (zip_close(arsiv.get()) != 0)
        zip_hatasi(QStringLiteral("kapatma"), zip_get_error(arsiv.get()));
    arsiv.release();  // closed and freed by zip_close
}

// Writes the zip of `girdiler` into the open stream `f` of `yol`; a failed
// write of the file is the file's error, anything else the zip's.
void paketle(const QList<QPair<QString, QByteArray>>& girdiler, std::FILE* f, const QString& yol)
{
    DosyaHedefi h(f);
    zip_error_t hata;
    zip_error_init(&hata);
    std::unique_ptr<zip_source_t, KaynakBirak> hedef(zip_source_function_create(dosya_hedefi, &h, &hata));
    if (!hedef)
        zip_hatasi(QStringLiteral("dosya"), &hata);
    try {
        paketle(girdiler, hedef.get());
    } catch (const std::runtime_error&) {
        if (!h.sistem_hatasi)
            throw;
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, yol,
                                 QStringLiteral("Dosya yazılamadı: ") + yol + QStringLiteral(" (") +
                                     QString::fromLocal8Bit(std::strerror(h.sistem_hatasi)) + QStringLiteral(")"));
    }
}

}  // namespace

QByteArray _zip(const QList<QPair<QString, QByteArray>>& girdiler)
{
    zip_error_t hata;
    zip_error_init(&hata);
    std::unique_ptr<zip_source_t, KaynakBirak> tampon(zip_source_buffer_create(nullptr, 0, 0, &hata));
    if (!tampon)
        zip_hatasi(QStringLiteral("tampon"), &hata);
    paketle(girdiler, tampon.get());

    zip_stat_t bilgi;
    zip_stat_init(&bilgi);
    if (zip_source_stat(tampon.get(), &bilgi) != 0 || !(bilgi.valid & ZIP_STAT_SIZE))
        zip_hatasi(QStringLiteral("boyut"), zip_source_error(tampon.get()));
    if (zip_source_open(tampon.get()) != 0)
        zip_hatasi(QStringLiteral("okuma"), zip_source_error(tampon.get()));
    QByteArray sonuc(qsizetype(bilgi.size), Qt::Uninitialized);
    const zip_int64_t okunan = zip_source_read(tampon.get(), sonuc.data(), bilgi.size);
    zip_source_close(tampon.get());
    if (okunan != zip_int64_t(bilgi.size))
        zip_hatasi(QStringLiteral("okuma"), zip_source_error(tampon.get()));
    return sonuc;
}

Deger yaz(const belge::Belge& belge, const QString& dil, const QString& hedef, const sozluk::Sozluk& sozluk,
          const Deger* yayin)
{
    // Set-up.
    const yayin::OutputContext rv = yayin::baglam(belge, dil, yayin);
    if (!DIL_KODU.contains(dil))
        throw std::out_of_range("DIL_KODU: " + dil.toStdString());
    cozucu::Cozucu cz(belge, dil, sozluk, rv.ozel_haritasi());
    Resimler rs;
    const int eksik = dil == QLatin1String("tr") ? 0 : belge.eksik_sayisi(dil);
    const QString taslak = rv.taslak;
    QStringList g;
    ic::Calisma c{belge, dil, sozluk, rv, cz, cz.E, rs, g};

    // The body: cover, revision history and contents, the blocks.
    ic::kapak(c);
    const numara::Numaralar numaralar = numara::yazim_numaralari(belge.bloklar);
    ic::gecmis_ve_icindekiler(c);
    ic::bloklar(c, numaralar);

    // The document part, then header and footer.
    QString belge_parcasi = XML + QStringLiteral("<w:document ") + NS + QStringLiteral("><w:body>");
    for (const QString& f : g)
        belge_parcasi += f;
    belge_parcasi += SEKSIYON;
    const QString ust = ic::ust_bilgi(c);
    const QString alt = ic::alt_bilgi(c);

    QStringList anahtarlar;
    for (const QString& a : {cz.kapak(QStringLiteral("belge_no")), rv.revizyon, belge.kimlik, dil})
        if (!a.isEmpty())
            anahtarlar << a;

    const QList<QPair<QString, QString>> parcalar{
        {QStringLiteral("[Content_Types].xml"), icerik_turleri()},
        {QStringLiteral("_rels/.rels"), paket_iliskileri()},
        {QStringLiteral("word/_rels/document.xml.rels"), belge_iliskileri(rs)},
        {QStringLiteral("word/document.xml"), belge_parcasi},
        {QStringLiteral("word/styles.xml"), _stiller(dil)},
        {QStringLiteral("word/settings.xml"), ayarlar()},
        {QStringLiteral("word/header1.xml"), ust},
        {QStringLiteral("word/footer1.xml"), alt},
        {QStringLiteral("docProps/core.xml"),
         cekirdek(cz.kapak(QStringLiteral("belge_adi")), cz.kapak(QStringLiteral("hazirlayan")),
                  anahtarlar.join(QStringLiteral("; ")), dil)},
        {QStringLiteral("docProps/app.xml"), uygulama()},
    };
    QList<QPair<QString, QByteArray>> girdiler;
    for (const auto& p : parcalar)
        girdiler.append({p.first, p.second.toUtf8()});
    for (const Medya& m : rs.dosyalar())
        girdiler.append({QStringLiteral("word/") + m.ad, m.veri});

    // The disk: folder, temporary file beside the target, one move.
    const QString mutlak = QFileInfo(hedef).absoluteFilePath();
    const QString klasor = QFileInfo(mutlak).absolutePath();
    if (!QDir().mkpath(klasor) || !QFileInfo(klasor).isDir())
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor,
                                 QString::fromUtf8("Klasör oluşturulamadı: %1").arg(klasor));
    // The temporary file is created exclusively under a fresh name (never
    // through a link planted beside the target), the zip is written straight
    // into it and it goes when the write fails.
    dosya::atomik_akis_yaz(
        mutlak, [&](std::FILE* f) { paketle(girdiler, f, mutlak); }, QStringLiteral(".nuvel_"),
        QStringLiteral(".tmp"));

    // The report.
    QStringList degisen(rv.degisen.cbegin(), rv.degisen.cend());
    std::sort(degisen.begin(), degisen.end());
    Deger d = Deger::array();
    for (const QString& k : degisen)
        d.push_back(json::s(k));
    Deger rapor = Deger::object();
    rapor["dil"] = json::s(dil);
    rapor["eksik_ceviri"] = eksik;
    rapor["doldur"] = cz.doldur;
    rapor["yer_imi"] = belge.bloklar.size();
    rapor["resim"] = rs.dosyalar().size();
    rapor["revizyon"] = json::s(rv.revizyon);
    rapor["taslak"] = json::s(taslak);
    rapor["degisen"] = std::move(d);
    // Pictures and attachments shown as a note instead, only when there are
    // any: publishing refuses a file with such a hole.
    if (!c.bulunamayan.isEmpty()) {
        Deger b = Deger::array();
        for (const QString& k : c.bulunamayan)
            b.push_back(json::s(k));
        rapor["bulunamayan"] = std::move(b);
    }
    return rapor;
}

}  // namespace nv::docx
