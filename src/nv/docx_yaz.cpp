// The Word writer: set-up, the document part, the other parts of the
// package, the zip and the write beside the target.
#include "nv/docx.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <zip.h>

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

}  // namespace

QByteArray _zip(const QList<QPair<QString, QByteArray>>& girdiler)
{
    zip_error_t hata;
    zip_error_init(&hata);
    std::unique_ptr<zip_source_t, KaynakBirak> tampon(zip_source_buffer_create(nullptr, 0, 0, &hata));
    if (!tampon)
        zip_hatasi(QStringLiteral("tampon"), &hata);
    // The archive takes a reference of the buffer; ours keeps it after closing.
    zip_source_keep(tampon.get());
    std::unique_ptr<zip_t, ZipKapat> arsiv(zip_open_from_source(tampon.get(), ZIP_TRUNCATE, &hata));
    if (!arsiv) {
        zip_source_free(tampon.get());  // the reference the archive did not take
        zip_hatasi(QStringLiteral("arşiv"), &hata);
    }
    for (const auto& g : girdiler) {
        zip_source_t* kaynak = zip_source_buffer(arsiv.get(), g.second.constData(), zip_uint64_t(g.second.size()), 0);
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
    const numara::Numaralar numaralar = numara::numaralar(belge.bloklar);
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
    const QByteArray zip = _zip(girdiler);

    // The disk: folder, temporary file beside the target, one move.
    const QString mutlak = QFileInfo(hedef).absoluteFilePath();
    const QString klasor = QFileInfo(mutlak).absolutePath();
    if (!QDir().mkpath(klasor) || !QFileInfo(klasor).isDir())
        throw dosya::DosyaHatasi(dosya::DosyaHatasi::Tur::Genel, klasor,
                                 QString::fromUtf8("Klasör oluşturulamadı: %1").arg(klasor));
    // The temporary file is created exclusively under a fresh name (never
    // through a link planted beside the target) and goes when the write fails.
    dosya::atomik_yaz(mutlak, zip, QStringLiteral(".nuvel_"), QStringLiteral(".tmp"));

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
    return rapor;
}

}  // namespace nv::docx
